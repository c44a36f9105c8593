#pragma once

#include <QByteArray>
#include <QStackedWidget>

class QLabel;
class QPdfView;
class StatementDocumentView;

// The body of a statement page: a progress indicator in the centre while a load runs,
// "No data to display" while no document has been built, otherwise the page's header
// over its document in a PDF view. The first document shown fades in over 600 ms.
class StatementPageStack : public QStackedWidget
{
    Q_OBJECT

public:
    // `header` becomes a child of the stack, above the document.
    StatementPageStack(QWidget *header, const QString &objectPrefix, QWidget *parent = nullptr);

    // While busy the progress indicator replaces everything else.
    void setBusy(bool busy);
    bool busy() const { return m_busy; }
    // Shows the PDF bytes (an unreadable document shows as none).
    void setDocument(QByteArray bytes);
    const QByteArray &document() const;
    int pageCount() const;
    // The view of the shown document.
    QPdfView *view() const;

public Q_SLOTS:
    void retranslate();

protected:
    void changeEvent(QEvent *event) override;

private:
    void showCurrent();

    bool m_busy = false;
    bool m_faded = false;
    QWidget *m_loadingPage;
    QLabel *m_empty;
    QWidget *m_content;
    StatementDocumentView *m_pages;
};
