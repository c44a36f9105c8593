#pragma once

#include "widgets/overlay_dialog.h"

#include <functional>
#include <memory>

class PdfParts;
class PdfPagesView;
class PdfPageSource;
class QLabel;
class QPushButton;
class QStackedWidget;
class Spinner;

// The preview of a PDF document that the caller has written: its pages in a scrolling
// view (a double click zooms in and back out), "Cancel" and one action that the caller
// names and supplies. The action button closes the dialog first and then calls the
// action once; "Cancel", the close mark and the caller's other ways of closing never
// call it. The dialog always closes without a value and never touches the file.
//
// The file is read on the preview thread: a short one before the dialog is built, a
// long one (a report of thousands of pages) while the dialog opens, a turning arc
// standing in for the pages meanwhile. The pages are rendered as they come into view.
//
// A document still being written is shown from its parts as they come (its first pages
// at once, the others as blank sheets until written), with how far the writing has come
// in the strip; the action waits for the file (setFile), and is disabled until then.
class ViewInvoice : public OverlayDialog
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    static constexpr int kMinWidth = 480;
    static constexpr int kMaxWidth = 600;
    static constexpr int kMinHeight = 600;
    static constexpr double kMaxHeightShare = 0.9; // of the window's height

    ViewInvoice(const QString &file, Action onAction, const QString &actionLabel, QWidget *parent);
    // The preview of a document being written; its first part must have come.
    ViewInvoice(std::shared_ptr<PdfParts> parts, Action onAction, const QString &actionLabel, QWidget *parent);

    // The document's file, once written whole: the action can run.
    void setFile(const QString &file);
    // Whether the document is still being written (no file yet).
    bool isWriting() const { return m_file.isEmpty(); }

    const QString &file() const { return m_file; }
    // Whether the document was read (a file that is not a PDF shows a message); false
    // while a long file is still being opened.
    bool documentLoaded() const;
    bool isOpening() const;
    int pageCount() const;
    PdfPagesView *view() const { return m_view; }
    PdfPageSource *source() const { return m_source; }
    bool isZoomed() const { return m_zoomed; }

public Q_SLOTS:
    void retranslate();
    // Calls the action after closing; ignored once the dialog has closed.
    void runAction();
    // The double click on the pages: zooms in twice the page width, or back to it.
    void toggleZoom();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ViewInvoice(PdfPageSource *source, const QString &file, Action onAction, const QString &actionLabel, QWidget *parent);
    void fitCardHeight();
    void refreshWriting();
    void refreshIcons();
    void showPages();

    QString m_file;
    Action m_onAction;
    QString m_actionLabel;
    bool m_zoomed = false;

    PdfPageSource *m_source;
    QLabel *m_headerIcon;
    QLabel *m_title;
    QPushButton *m_close;
    QLabel *m_stripIcon;
    QLabel *m_stripTitle;
    QLabel *m_writing;
    QLabel *m_zoomIcon;
    QLabel *m_zoomHint;
    QStackedWidget *m_pages;
    PdfPagesView *m_view;
    QLabel *m_unreadable;
    QWidget *m_opening;
    Spinner *m_openingSpinner;
    QLabel *m_openingText;
    QPushButton *m_cancel;
    QPushButton *m_action;
};
