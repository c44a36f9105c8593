#pragma once

#include "models/category.h"
#include "widgets/overlay_dialog.h"

#include <QStringList>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

// Ticks the categories whose kitchen orders a printer receives. It works on its own
// copy of the selection: "Done" reports it (ids of the opening selection still
// ticked, then the newly ticked ones in the order ticked); "Cancel", the close mark
// and a tap outside report nothing.
class CategorySelectionDialog : public OverlayDialog
{
    Q_OBJECT

public:
    CategorySelectionDialog(const std::vector<Category> &categories, const QStringList &selected, QWidget *parent);

    const QStringList &selectedCategories() const { return m_selected; }
    // A tap on a category's row.
    void toggle(const QString &id);

public Q_SLOTS:
    void retranslate();

Q_SIGNALS:
    void selectionDone(const QStringList &ids);

private:
    void refreshRows();

    std::vector<Category> m_categories;
    QStringList m_selected;
    QLabel *m_headerIcon;
    QLabel *m_title;
    QPushButton *m_close;
    QWidget *m_list;
    QVBoxLayout *m_rows;
    QLabel *m_count;
    QPushButton *m_cancel;
    QPushButton *m_done;
};
