#include "screens/finance/employees_page.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "screens/finance/employee_form.h"
#include "screens/finance/employee_row.h"
#include "services/database_service.h"
#include "services/helpers/account_helper.h"
#include "widgets/entrance_effect.h"
#include "widgets/floating_message.h"
#include "widgets/line_icons.h"
#include "widgets/list_page_parts.h"
#include "widgets/page_bar.h"
#include "widgets/shell_icons.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using Theme::Swatch;

const std::vector<EmployeesPage::SortOption> &EmployeesPage::sortOptions()
{
    // Record ids begin with their creation time: the newest first is "id DESC".
    static const std::vector<SortOption> options = {
        {"Newest First", "الأحدث أولاً", "id DESC"},
        {"Oldest First", "الأقدم أولاً", "id ASC"},
        {"Name A-Z", "الاسم من أ - ي", "name ASC"},
        {"Name Z-A", "الاسم من ي - أ", "name DESC"},
        {"Salary (High to Low)", "الراتب (من الأعلى إلى الأدنى)", "creditLimit DESC"},
        {"Salary (Low to High)", "الراتب (من الأدنى إلى الأعلى)", "creditLimit ASC"},
    };
    return options;
}

int EmployeesPage::pageCount(int total)
{
    return total <= 0 ? 0 : (total + kPageSize - 1) / kPageSize;
}

Filter EmployeesPage::buildFilter(const QString &search)
{
    if (search.isEmpty())
        return Filter("parentNo = ?", Json::array({"511"}));
    const std::string pattern = ss(QStringLiteral("%") + search + QStringLiteral("%"));
    return Filter("parentNo = ? AND (name LIKE ? OR taxNo LIKE ?)", Json::array({"511", pattern, pattern}));
}

EmployeesPage::EmployeesPage(AppProvider &app, QWidget *parent) : QWidget(parent), m_app(app), m_content(new QWidget)
{
    setObjectName(QStringLiteral("employeesPage"));

    auto *table = new QFrame;
    table->setObjectName(QStringLiteral("employeesTable"));
    table->setStyleSheet(QStringLiteral("QFrame#employeesTable { background: white; border-radius: 12px; border: 1px solid %1; }")
                             .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("employeesRows"));
    rows->setStyleSheet(QStringLiteral("QWidget#employeesRows { background: white; }"));
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(rows);

    m_loadingText = new QLabel;
    m_loadingBox = ListPageParts::loadingBox(Theme::primary, m_loadingText);

    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->setContentsMargins(1, 1, 1, 1);
    tableLayout->setSpacing(0);
    tableLayout->addWidget(buildHeader());
    tableLayout->addWidget(m_scroll, 1);
    tableLayout->addWidget(m_loadingBox, 1);
    tableLayout->addWidget(buildEmptyNotice(), 1);

    m_pageBar = new PageBar;
    m_pageBar->hide();
    connect(m_pageBar, &PageBar::pageChanged, this, &EmployeesPage::setPage);

    auto *contentLayout = new QVBoxLayout(m_content);
    contentLayout->setContentsMargins(4, 4, 4, 0);
    contentLayout->setSpacing(12);
    contentLayout->addWidget(buildToolRow());
    contentLayout->addWidget(table, 1);
    contentLayout->addWidget(m_pageBar);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
    retranslate();
}

QWidget *EmployeesPage::buildToolRow()
{
    auto *row = new QFrame;
    row->setObjectName(QStringLiteral("employeesToolbar"));
    row->setStyleSheet(QStringLiteral("QFrame#employeesToolbar { background: white; border-radius: 12px; border: 1px solid %1; }")
                           .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 300))));
    m_search = ListPageParts::searchField(Theme::primary);
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        m_currentPage = 1;
        loadData();
    });
    m_sort = ListPageParts::sortChoice(ListPageParts::clausesOf(sortOptions()), 200);
    connect(m_sort, &QComboBox::activated, this, &EmployeesPage::setSortIndex);
    m_totalLabel = ListPageParts::totalBadge(Theme::shade(Swatch::Blue, 50), Theme::primaryDark);
    m_add = ListPageParts::addButton(QStringLiteral("addEmployeeButton"),
                                     LineIcons::icon(LineIcon::PersonAdd, Qt::white, 20), Theme::primary, "hover",
                                     Theme::primaryDark);
    connect(m_add, &QPushButton::clicked, this, [this] { openForm(); });

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(12);
    layout->addWidget(m_search, 1);
    layout->addWidget(m_sort);
    layout->addWidget(m_totalLabel);
    layout->addWidget(m_add);
    return row;
}

QWidget *EmployeesPage::buildHeader()
{
    auto *header = new QFrame;
    header->setObjectName(QStringLiteral("employeesHeader"));
    header->setStyleSheet(QStringLiteral("QFrame#employeesHeader { background: %1; border-top-left-radius: 12px;"
                                         " border-top-right-radius: 12px; }")
                              .arg(Theme::cssColor(Theme::primary)));
    header->setMinimumHeight(48);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 7; ++i) {
        auto *title = new QLabel;
        title->setObjectName(QStringLiteral("column_%1").arg(i));
        title->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: 14px; background: transparent;"));
        title->setAlignment(i == 1 ? (Qt::AlignLeading | Qt::AlignVCenter) : Qt::AlignCenter);
        title->setIndent(i == 1 ? 16 : 0);
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(title, EmployeeRow::kWeights[i]);
        m_headers.append(title);
    }
    return header;
}

QWidget *EmployeesPage::buildEmptyNotice()
{
    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("noEmployees"));
    auto *icon = new QLabel;
    icon->setPixmap(ShellIcons::pixmap(ShellIcon::People, Theme::shade(Swatch::Grey, 400), 72, true));
    m_emptyTitle = new QLabel;
    m_emptyTitle->setObjectName(QStringLiteral("noEmployeesText"));
    m_emptyTitle->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700;")
                                    .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    m_emptyLine = new QLabel;
    m_emptyLine->setObjectName(QStringLiteral("noEmployeesLine"));
    m_emptyLine->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(Theme::cssColor(Theme::shade(Swatch::Grey, 600))));
    m_emptyAdd = ListPageParts::addButton(QStringLiteral("emptyAddEmployeeButton"),
                                          LineIcons::icon(LineIcon::PersonAdd, Qt::white, 20), Theme::primary,
                                          "hover", Theme::primaryDark);
    connect(m_emptyAdd, &QPushButton::clicked, this, [this] { openForm(); });
    auto *layout = new QVBoxLayout(m_empty);
    layout->setSpacing(10);
    layout->addStretch(1);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(m_emptyTitle, 0, Qt::AlignHCenter);
    layout->addWidget(m_emptyLine, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(m_emptyAdd, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    m_empty->hide();
    return m_empty;
}

void EmployeesPage::retranslate()
{
    m_search->setPlaceholderText(S::t("Search...", "بحث..."));
    for (int i = 0; i < int(sortOptions().size()); ++i)
        m_sort->setItemText(i, S::t(sortOptions()[size_t(i)].english, sortOptions()[size_t(i)].arabic));
    const int sortIndex = m_sort->findData(m_orderBy);
    m_sort->setCurrentIndex(sortIndex >= 0 ? sortIndex : 0);
    m_totalLabel->setText(S::t("Total", "الإجمالي") + QStringLiteral(": ") + QString::number(m_total));
    m_add->setText(S::t("Add Employee", "إضافة موظف"));
    m_emptyAdd->setText(S::t("Add Employee", "إضافة موظف"));
    const QString titles[7] = {S::t("ID Card Number", "رقم بطاقة الهوية"), S::t("Name", "الإسم"),
                               S::t("Salary", "الراتب"),                   S::t("Balance", "الرصيد"),
                               S::t("Advance", "سلفة"),                   S::t("Advance Balance", "رصيد السلفة"),
                               S::t("Actions", "الخيارات")};
    for (int i = 0; i < 7; ++i)
        m_headers[i]->setText(titles[i]);
    m_loadingText->setText(S::t("Loading data...", "جارٍ تحميل البيانات..."));
    const bool english = S::of().isEnglish();
    m_emptyTitle->setText(english ? QStringLiteral("No Employees found") : QStringLiteral("لم يتم العثور على الموظفين"));
    m_emptyLine->setText(english ? QStringLiteral("Start by adding your first Employees")
                                 : QStringLiteral("ابدأ بإضافة أول الموظفين لك"));
}

void EmployeesPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    EntranceEffect::Motion fade;
    fade.durationMs = 600;
    fade.curve = QEasingCurve::InOutCubic;
    fade.opacity = 0.0;
    EntranceEffect::play(m_content, fade);
    loadData();
}

void EmployeesPage::loadData()
{
    m_loading = true;
    m_loadingBox->show();
    m_scroll->hide();
    m_empty->hide();
    m_pageBar->hide();

    const Filter filter = buildFilter(m_search->text());
    AccountHelper &helper = m_app.databaseService().accountHelper();
    // The count first, through the reader that reports a failure (the employee readers
    // answer a failure with an empty page and 0): a failed load says so.
    std::vector<Employee> employees;
    int total = 0;
    try {
        total = helper.countAccounts(filter);
        employees = helper.findEmployees(filter, (m_currentPage - 1) * kPageSize, m_orderBy.toStdString());
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error loading employees:" << error.what();
        FloatingMessage::show(this, S::t("Error loading data", "خطأ في تحميل البيانات"), FloatingMessage::Kind::Error);
    }
    m_employees = std::move(employees);
    m_total = total;
    m_loading = false;
    m_loadingBox->hide();
    showRows();
    retranslate();
}

void EmployeesPage::showRows()
{
    while (m_rowsLayout->count() > 1) {
        QLayoutItem *item = m_rowsLayout->takeAt(0);
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (size_t i = 0; i < m_employees.size(); ++i) {
        const Employee employee = m_employees[i];
        m_rowsLayout->insertWidget(int(i), new EmployeeRow(employee, int(i), [this, employee] { openForm(employee); }));
    }
    const bool any = !m_employees.empty();
    m_scroll->setVisible(any);
    m_empty->setVisible(!any);
    if (any)
        m_pageBar->setPages(m_currentPage, pageCount(m_total), m_total);
    m_pageBar->setVisible(any);
}

bool EmployeesPage::showsEmptyNotice() const
{
    return !m_empty->isHidden();
}

QList<QWidget *> EmployeesPage::rows() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_rowsLayout->count(); ++i)
        if (QWidget *w = m_rowsLayout->itemAt(i)->widget())
            out.append(w);
    return out;
}

void EmployeesPage::setPage(int page)
{
    m_currentPage = qMax(1, page);
    loadData();
}

void EmployeesPage::setSortIndex(int index)
{
    if (index < 0 || index >= int(sortOptions().size()))
        return;
    if (m_sort->currentIndex() != index)
        m_sort->setCurrentIndex(index);
    m_orderBy = QString::fromLatin1(sortOptions()[size_t(index)].clause);
    m_currentPage = 1;
    loadData();
}

EmployeeForm *EmployeesPage::openForm(const std::optional<Employee> &employee)
{
    auto *form = new EmployeeForm(m_app, employee, window());
    QPointer<EmployeesPage> page(this);
    connect(form, &EmployeeForm::saved, this, [page] {
        if (page)
            page->loadData();
    });
    form->open();
    return form;
}
