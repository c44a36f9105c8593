#include "screens/finance/statement_document_view.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

StatementDocumentView::StatementDocumentView(const QString &viewName, QWidget *parent)
    : QWidget(parent), m_viewName(viewName)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setDocument({});
}

void StatementDocumentView::setDocument(QByteArray bytes)
{
    m_bytes = std::move(bytes);
    auto *pdf = new QPdfDocument(this);
    auto *buffer = new QBuffer(pdf); // read until the document closes
    if (!m_bytes.isEmpty()) {
        buffer->setData(m_bytes);
        buffer->open(QIODevice::ReadOnly);
        pdf->load(buffer);
    }
    auto *view = new QPdfView(this);
    view->setObjectName(m_viewName);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setDocument(pdf);
    if (m_view) {
        layout()->replaceWidget(m_view, view);
        // Taking the document from the old view waits for a page its thread is rendering;
        // whatever it still hands that view is dropped with it.
        m_view->setDocument(nullptr);
        m_view->hide();
        m_view->deleteLater();
        m_pdf->deleteLater();
    } else {
        layout()->addWidget(view);
    }
    m_view = view;
    m_pdf = pdf;
}

int StatementDocumentView::pageCount() const
{
    return m_bytes.isEmpty() ? 0 : m_pdf->pageCount();
}
