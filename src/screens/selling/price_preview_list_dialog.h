#pragma once

#include "models/price_preview.h"
#include "widgets/overlay_dialog.h"

#include <vector>

class AppProvider;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The stored price quotations, newest first, ten to a page, searched by number or
// customer name; a tap on a card reports that quotation through chosen() and closes the
// dialog, its delete button removes it after a confirmation. The quotations are read
// once, after the dialog first shows.
class PricePreviewListDialog : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 10;

    PricePreviewListDialog(AppProvider &app, QWidget *parent);

    bool isLoading() const { return m_loading; }
    const std::vector<PricePreview> &allPreviews() const { return m_all; }
    const std::vector<PricePreview> &filteredPreviews() const { return m_filtered; }
    int currentPage() const { return m_page; }
    int totalPages() const;
    std::vector<PricePreview> paginatedPreviews() const;

public Q_SLOTS:
    void retranslate();
    void loadPreviews();
    void filterPreviews(const QString &text);
    void setPage(int page);
    // Asks first; removes the quotation from the store and from both lists.
    void deletePreview(const PricePreview &preview);
    void choose(const PricePreview &preview);

Q_SIGNALS:
    void chosen(const PricePreview &preview);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildBody();
    QWidget *buildCard(const PricePreview &preview);

    AppProvider &m_app;
    std::vector<PricePreview> m_all;
    std::vector<PricePreview> m_filtered;
    bool m_loading = false;
    bool m_loadStarted = false;
    bool m_chosen = false;
    int m_page = 0;

    QLabel *m_title;
    QLineEdit *m_search;
    QWidget *m_bodyHost;
    QVBoxLayout *m_body;
    QWidget *m_pager;
    QPushButton *m_prev;
    QLabel *m_pageLabel;
    QPushButton *m_next;
};
