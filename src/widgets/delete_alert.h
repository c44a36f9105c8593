#pragma once

#include "widgets/overlay_dialog.h"

#include <QFuture>

#include <functional>
#include <stdexcept>

class ButtonSpinner;
class QLabel;
class QPushButton;
class QTimer;

// What a deletion throws when a helper refused it: the alert says the helper's reason (its
// words, in the interface language) where it would say that the deletion failed.
class DeletionRefused : public std::runtime_error
{
public:
    explicit DeletionRefused(const QString &reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

// The confirmation through which list screens delete a record. The caller gives the
// record's name and the deletion as an operation yielding true on success. Closes with
// true after a successful deletion, false after a failed or thrown one or on "Cancel"
// and the close mark, and with no value on a tap outside (in any state). A deletion the
// store failed or a helper refused (DeletionRefused) says why and stays until closed.
class DeleteAlert : public OverlayDialog
{
    Q_OBJECT

public:
    using Operation = std::function<QFuture<bool>()>;
    enum class State { Waiting, Deleting, Deleted, Failed };

    static constexpr int kResultDelayMs = 1500;
    static constexpr int kErrorDelayMs = 2000;

    DeleteAlert(const QString &name, Operation operation, QWidget *parent);

    State state() const { return m_state; }

public Q_SLOTS:
    void retranslate();
    // Runs the operation; the "Delete" button calls it. Ignored unless waiting.
    void startDelete();

protected:
    void changeEvent(QEvent *event) override;

private:
    void setState(State state);
    void finishWith(bool value, bool threw);
    void refreshBody();
    void refreshIcons();

    QString m_name;
    // Why the deletion failed, when the store said (SaveFailure's words).
    QString m_failure;
    Operation m_operation;
    State m_state = State::Waiting;

    QLabel *m_headerIcon;
    QLabel *m_headerTitle;
    QPushButton *m_close;
    QLabel *m_badge;
    QLabel *m_bodyTitle;
    QLabel *m_bodyText;
    QWidget *m_warningBox;
    QLabel *m_warningIcon;
    QLabel *m_warningText;
    QWidget *m_buttonRow;
    QPushButton *m_cancel;
    QPushButton *m_delete;
    ButtonSpinner *m_deleteSpinner;
    QTimer *m_closeTimer;
};
