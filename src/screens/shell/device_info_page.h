#pragma once

#include <QWidget>

class AppProvider;
class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;

// The "Device Info" tab of the settings screen: the device record received from the
// sync server, read-only, in four cards (device, business details, system
// configuration, contacts), with the state of the device channel. The registration
// number, the tax number and the contact lines can be copied to the clipboard. Hidden
// in a shown window (under another screen, behind another tab), it follows no change
// until it shows again: the queue's count and the cards are worked out on the interface
// thread, and an import's end, say, would wait for them on a page nobody sees.
class DeviceInfoSettings : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceInfoSettings(AppProvider &app, QWidget *parent = nullptr);

    // Whether only the empty state is shown (no device record).
    bool isEmptyState() const;
    // The shown value of a row by its key ("syncStatus", "taxNo", "contact0", ...);
    // empty when the row is not shown.
    QString valueOf(const QString &key) const;
    bool isConnectedShown() const { return m_connected; }
    // The confirmation shown after a copy (empty when none is shown).
    QString snackText() const;

    // The tax rate as a plain decimal with at least one digit after the point.
    static QString rateText(double rate);
    // The copy confirmation's text for a value.
    static QString copiedText(const QString &value);
    // "Changes waiting to sync: N" in the active language.
    static QString pendingText(int count);

public Q_SLOTS:
    void retranslate();
    // Rebuilds the cards from the device record and the channel state.
    void refresh();
    void copy(const QString &value);
    // Shows how many changes wait in the sync queue.
    void showPendingChanges();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Hidden in a shown window: what changes is shown once it shows (m_stale).
    bool putOff();
    QWidget *buildCards();
    void placeSnack();

    AppProvider &m_app;
    bool m_connected = false;
    QWidget *m_empty;
    QLabel *m_emptyIcon;
    QLabel *m_emptyText;
    QScrollArea *m_scroll;
    QLabel *m_snack;
    QLabel *m_pending = nullptr;
    bool m_stale = false;
    QString m_snackMessage;
    QTimer *m_snackTimer;
};
