/*
 * Switches between three pages: an empty text, a spinner, and the content, which is a header over
 * the PDF pages. The choice is made in showCurrent() from the busy flag and the page count, so
 * whatever changes either has to call it afterwards. The first document with pages that arrives
 * while the stack is not busy is faded in.
 */
#include "screens/finance/statement_page_stack.h"

#include "l10n/s.h"
#include "screens/finance/statement_document_view.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

StatementPageStack::StatementPageStack(QWidget *header, const QString &objectPrefix, QWidget *parent)
    : QStackedWidget(parent)
    , m_loadingPage(new QWidget(this))
    , m_empty(new QLabel(this))
    , m_content(new QWidget(this))
    , m_pages(new StatementDocumentView(objectPrefix + QStringLiteral("View"), m_content))
{
    auto *loading = new QVBoxLayout(m_loadingPage);
    auto *spinner = new Spinner(Theme::shade(Theme::Swatch::Blue, 700), 40, m_loadingPage);
    spinner->setObjectName(objectPrefix + QStringLiteral("Progress"));
    loading->addStretch(1);
    loading->addWidget(spinner, 0, Qt::AlignCenter);
    loading->addStretch(1);

    m_empty->setObjectName(objectPrefix + QStringLiteral("Empty"));
    m_empty->setAlignment(Qt::AlignCenter);

    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(8);
    // The content page takes over the caller's header, so it is deleted with the content and is
    // hidden while the spinner or the empty text shows.
    header->setParent(m_content);
    content->addWidget(header);
    content->addWidget(m_pages, 1);

    addWidget(m_empty);
    addWidget(m_loadingPage);
    addWidget(m_content);
    retranslate();
    showCurrent();
}

void StatementPageStack::setBusy(bool busy)
{
    m_busy = busy;
    showCurrent();
}

void StatementPageStack::setDocument(QByteArray bytes)
{
    m_pages->setDocument(std::move(bytes));
    showCurrent();
    // A document without pages, or one set while busy, returns before m_faded is set, so the fade
    // is still available to a later one.
    if (m_faded || pageCount() == 0 || m_busy)
        return;
    m_faded = true;
    auto *effect = new QGraphicsOpacityEffect(m_content);
    // The effect starts fully transparent so that the content does not flash at full strength
    // before the animation's first step. The widget owns the effect once it is installed.
    effect->setOpacity(0);
    m_content->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", m_content);
    fade->setDuration(600);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    // Painting through the effect costs on every frame: it goes once the fade is over.
    connect(fade, &QPropertyAnimation::finished, m_content, [this] { m_content->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

const QByteArray &StatementPageStack::document() const
{
    return m_pages->document();
}

int StatementPageStack::pageCount() const
{
    return m_pages->pageCount();
}

QPdfView *StatementPageStack::view() const
{
    return m_pages->view();
}

void StatementPageStack::retranslate()
{
    m_empty->setText(S::t("No data to display", "لا توجد بيانات للعرض"));
}

void StatementPageStack::changeEvent(QEvent *event)
{
    // StatementPage::retranslate() sets only the page's header, so the empty text follows the
    // language event here.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QStackedWidget::changeEvent(event);
}

void StatementPageStack::showCurrent()
{
    // Busy comes before the page count: a document already held stays loaded behind the spinner
    // and shows again when the flag clears.
    if (m_busy)
        setCurrentWidget(m_loadingPage);
    else
        setCurrentWidget(pageCount() > 0 ? m_content : static_cast<QWidget *>(m_empty));
}
