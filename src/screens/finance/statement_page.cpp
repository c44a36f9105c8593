/*
 * Drives the round trip of a statement page: a new period or a refresh calls loadData(), the store
 * reader makes the figures and the document, and the result comes back through delivered(), or
 * through showFailure(). Changing the kind skips the figures and goes through render() once a
 * sheet has arrived. Both endings clear the busy state that runLoad() and runRender() set.
 */
#include "screens/finance/statement_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/finance/statement_page_stack.h"
#include "utils/console.h"

#include <QDebug>
#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

// loadData() is left to the derived page, since load() is pure virtual and has no body to run
// during this constructor. The stack gets an empty header widget because the page's own header
// stands above it.
StatementPage::StatementPage(AppProvider &app, Shape shape, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_shape(std::move(shape))
    , m_period(StatementPeriod::openedAt(QDateTime::currentDateTime()))
    , m_body(new StatementPageStack(new QWidget, m_shape.prefix, this))
{
    setObjectName(m_shape.objectName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    m_header = StatementPageHeader::build(this, layout, m_shape.prefix, m_shape.icon, m_shape.rangeIcon, m_shape.calendar,
                                          m_shape.kindNames, 0, [this](int i) { setKindIndex(i); });
    layout->addWidget(m_body, 1);

    connect(m_header.rangeButton, &QPushButton::clicked, this, &StatementPage::selectDateRange);
    connect(m_header.refresh, &QPushButton::clicked, this, &StatementPage::loadData);
    connect(&app, &AppProvider::localeChanged, this, &StatementPage::retranslate);
    retranslate();
}

const QByteArray &StatementPage::document() const
{
    return m_body->document();
}

int StatementPage::documentPages() const
{
    return m_body->pageCount();
}

QString StatementPage::periodText() const
{
    return m_period.text();
}

bool StatementPage::isLoading() const
{
    return m_app.storeReader().busy(const_cast<StatementPage *>(this));
}

StoreReader &StatementPage::reader() const
{
    return m_app.storeReader();
}

void StatementPage::retranslate()
{
    QStringList kinds;
    for (const TextPair &kind : m_shape.kindTexts)
        kinds << kind.shown();
    m_header.retranslate(m_shape.title.shown(), kinds, periodText());
}

void StatementPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void StatementPage::loadData()
{
    // The figures and the document are made by the store reader from copies; a newer load
    // or a closed page drops the result.
    load();
    m_header.period->setText(periodText());
}

void StatementPage::setPeriod(const DateRange &range)
{
    m_period.pick(range);
    loadData();
}

void StatementPage::setKindIndex(int index)
{
    m_kind = index;
    m_header.check(index);
    // Before the first sheet only the index is kept; delivered() compares it later and rebuilds if
    // the kind has changed.
    if (m_haveSheet)
        render();
}

DateRangePicker *StatementPage::selectDateRange()
{
    return pickStatementPeriod(this, m_period, [this](const DateRange &range) { setPeriod(range); });
}

void StatementPage::setBusy()
{
    m_body->setBusy(true);
}

void StatementPage::delivered(int kind, QByteArray bytes)
{
    m_haveSheet = true;
    if (kind == m_kind)
        showDocument(std::move(bytes));
    else
        render();
}

void StatementPage::showDocument(QByteArray bytes)
{
    // The pages go in while the stack is still busy, so the spinner gives way straight to the new
    // document and the stack's fade is skipped.
    m_body->setDocument(std::move(bytes));
    m_body->setBusy(false);
}

void StatementPage::showFailure(const QString &message)
{
    Console::line(QString::fromLatin1(m_shape.failure) + message);
    // Leaving the busy state brings back the document held before, or the empty text.
    m_body->setBusy(false);
}
