#pragma once

#include "models/category.h"
#include "models/item.h"
#include "screens/reports/report_job.h"
#include "widgets/document_viewer_dialog.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class AppProvider;
class JobProgress;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class ReportPeriodCard;

// The reports workspace's "Inventory" page: a period, optionally a category and one of
// its items, and a document format (A4 or 80 mm); the report is read and analysed and
// its document written on the store reader's thread (InventoryReport), then previewed
// with "Print". The document is a file of its own that goes with its preview: the page
// closes the preview, and so removes the file, when it writes the next report or is
// discarded.
class InventoryReportScreen : public QWidget
{
    Q_OBJECT

public:
    explicit InventoryReportScreen(AppProvider &app, QWidget *parent = nullptr);
    ~InventoryReportScreen() override;

    ReportPeriodCard *period() const { return m_period; }
    QComboBox *categoryBox() const { return m_categoryBox; }
    QComboBox *itemBox() const { return m_itemBox; }
    QPushButton *generateButton() const { return m_generate; }
    QString format() const { return m_format; }
    void setFormat(const QString &format);
    bool isLoadingItems() const { return m_loadingItems; }
    bool isGenerating() const { return m_report.running(); }
    const ReportJob &job() const { return m_report.job(); }
    ViewInvoice *preview() const { return m_report.preview(); }
    JobProgress *progress() const { return m_progress; }

public Q_SLOTS:
    void retranslate();
    // Checks the form and, when it holds, starts the report. Answers whether it started.
    bool create();
    // Stops the report being written: no file, no preview, the form as it was.
    void cancel();

protected:
    void changeEvent(QEvent *event) override;

private:
    // The first entries of the pickers.
    static QString allCategoriesText();
    static QString allItemsText();
    void loadCategories();
    void chooseCategory(int index);
    void refresh();

    AppProvider &m_app;
    QObject *m_itemsContext; // the item loads, apart from the report's run
    std::vector<Category> m_categories;
    std::vector<Item> m_categoryItems;
    bool m_loadingItems = false;
    QString m_format = QStringLiteral("A4");

    ReportPeriodCard *m_period;
    QComboBox *m_categoryBox;
    QStackedWidget *m_itemStack;
    QComboBox *m_itemBox;
    QPushButton *m_formatA4;
    QPushButton *m_format80;
    std::vector<QLabel *> m_previewCards;
    QPushButton *m_generate;
    JobProgress *m_progress;
    PreviewedReport m_report;
};
