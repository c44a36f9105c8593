#pragma once

#include "widgets/overlay_dialog.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QPainter;
class QPushButton;
class SearchablePickerModel;

// How the picker's list draws one entry: where, whether it is the chosen one, whether
// the pointer is over it, and the interface's direction.
struct PickerEntryState
{
    bool chosen = false;
    bool hovered = false;
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

// The dialog of a searchable picker: a coloured band with the title and a close mark,
// a search box ("Search..." with its icon) and the list of the entries the caller gives
// for the search text, drawn by the caller. A click on an entry (or Enter in the search
// box, for the first entry) picks it: picked()
// reports its index and the dialog closes with true. The entries are recomputed on
// every change of the search text, in memory; the list draws only what is in view, so
// thousands of entries cost nothing while typing.
class SearchablePickerDialog : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 500;
    static constexpr int kMaxHeight = 600;

    struct Source
    {
        // The title in the active language.
        std::function<QString()> title;
        // Recomputes the entries for a search text; answers how many there are.
        std::function<int(const QString &search)> filter;
        // Draws entry `index` of the last filter into `rect`.
        std::function<void(QPainter &painter, const QRect &rect, int index, const PickerEntryState &state)> paint;
        std::function<bool(int index)> isChosen;
        int entryHeight = 64;
        QColor band;
        // The search text the dialog opens with, and who hears of each change of it.
        QString search;
        std::function<void(const QString &search)> searchChanged;
    };

    SearchablePickerDialog(Source source, QWidget *parent);
    ~SearchablePickerDialog() override;

    QLineEdit *searchField() const { return m_search; }
    QListView *list() const { return m_list; }
    int entryCount() const;
    QString title() const;

public Q_SLOTS:
    void retranslate();
    // Picks an entry of the list as a click does.
    void pick(int index);

Q_SIGNALS:
    void picked(int index);

private:
    void refresh();

    Source m_source;
    SearchablePickerModel *m_model;
    QLabel *m_title;
    QLineEdit *m_search;
    QListView *m_list;
    QLabel *m_empty;
};

// The field of a searchable picker: a caption, the chosen entry's text (or a hint) and,
// at its end, a clear mark while an entry is chosen or an open arrow while none is. A
// click opens the picker's dialog; the record type lives in SearchablePicker<T>. The
// field keeps the last search text typed in its dialog until clearSearch(): the dialog
// opens again on that text and its entries (clearing the choice keeps it too).
class SearchablePickerField : public QWidget
{
    Q_OBJECT

public:
    explicit SearchablePickerField(QWidget *parent = nullptr);
    // An open dialog goes with its field.
    ~SearchablePickerField() override;

    // The caption and the hint in the active language (also the dialog's title).
    void setCaption(std::function<QString()> caption);
    void setHint(std::function<QString()> hint);
    // Whether the caption shows over the field; the dialog is titled with it either way.
    void setCaptionShown(bool shown);
    // The dialog's own title, when it is not the caption.
    void setDialogTitle(std::function<QString()> title) { m_dialogTitle = std::move(title); }
    void setBandColour(const QColor &colour) { m_band = colour; }
    void setEntryHeight(int height) { m_entryHeight = height; }
    // A red line under the field; empty hides it.
    void setError(const QString &text);
    QString error() const;
    QString shownText() const;
    const QString &searchText() const { return m_searchText; }
    QPushButton *clearButton() const { return m_clear; }
    // The dialog while it is open.
    SearchablePickerDialog *dialog() const { return m_dialog; }

public Q_SLOTS:
    void retranslate();
    // Opens the dialog over the window (the field's click does the same).
    SearchablePickerDialog *openDialog();
    // Forgets the search text: the dialog opens next on every entry (a form done with
    // its record, ready for the next one).
    void clearSearch();

protected:
    virtual bool hasSelection() const = 0;
    virtual QString selectionText() const = 0;
    virtual int filterEntries(const QString &search) = 0;
    virtual void paintEntry(QPainter &painter, const QRect &rect, int index, const PickerEntryState &state) const = 0;
    virtual bool entryIsChosen(int index) const = 0;
    virtual void chooseEntry(int index) = 0;
    virtual void clearSelection() = 0;

    // Shows the chosen entry's text and the right mark.
    void showSelection();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<QString()> m_caption;
    std::function<QString()> m_hint;
    std::function<QString()> m_dialogTitle;
    QColor m_band;
    QString m_searchText;
    int m_entryHeight = 64;
    bool m_captionShown = true;
    QLabel *m_captionLabel;
    QWidget *m_box;
    QLabel *m_text;
    QPushButton *m_clear;
    QLabel *m_arrow;
    QLabel *m_error;
    QPointer<SearchablePickerDialog> m_dialog;
};

// A searchable picker over records of type T. The caller gives the entries for a search
// text (in memory), an entry's text, when an entry counts as the chosen one, and how an
// entry is drawn:
//   auto *picker = new SearchablePicker<Account>(entries, nameOf, sameName, paintAccount);
//   picker->setOnChanged([](const std::optional<Account> &a) { ... });
template<typename T>
class SearchablePicker : public SearchablePickerField
{
public:
    using EntriesFn = std::function<std::vector<T>(const QString &search)>;
    using TextFn = std::function<QString(const T &item)>;
    using SameFn = std::function<bool(const T &a, const T &b)>;
    using PaintFn = std::function<void(QPainter &, const QRect &, const T &, const PickerEntryState &)>;

    SearchablePicker(EntriesFn entries, TextFn text, SameFn same, PaintFn paint, QWidget *parent = nullptr)
        : SearchablePickerField(parent)
        , m_entries(std::move(entries))
        , m_textOf(std::move(text))
        , m_same(std::move(same))
        , m_paint(std::move(paint))
    {
        showSelection();
    }

    const std::optional<T> &selected() const { return m_selected; }
    // Sets the chosen record without reporting it.
    void setSelected(std::optional<T> item)
    {
        m_selected = std::move(item);
        showSelection();
    }
    // Called when the user picks an entry or clears the choice (none).
    void setOnChanged(std::function<void(const std::optional<T> &)> onChanged) { m_onChanged = std::move(onChanged); }
    // The entries of the open dialog's last search.
    const std::vector<T> &entries() const { return m_matches; }

protected:
    bool hasSelection() const override { return m_selected.has_value(); }
    QString selectionText() const override { return m_selected ? m_textOf(*m_selected) : QString(); }
    int filterEntries(const QString &search) override
    {
        m_matches = m_entries(search);
        return int(m_matches.size());
    }
    void paintEntry(QPainter &painter, const QRect &rect, int index, const PickerEntryState &state) const override
    {
        if (index >= 0 && index < int(m_matches.size()))
            m_paint(painter, rect, m_matches[size_t(index)], state);
    }
    bool entryIsChosen(int index) const override
    {
        return m_selected && index >= 0 && index < int(m_matches.size()) && m_same(m_matches[size_t(index)], *m_selected);
    }
    void chooseEntry(int index) override
    {
        if (index < 0 || index >= int(m_matches.size()))
            return;
        m_selected = m_matches[size_t(index)];
        showSelection();
        if (m_onChanged)
            m_onChanged(m_selected);
    }
    void clearSelection() override
    {
        m_selected.reset();
        showSelection();
        if (m_onChanged)
            m_onChanged(m_selected);
    }

private:
    EntriesFn m_entries;
    TextFn m_textOf;
    SameFn m_same;
    PaintFn m_paint;
    std::vector<T> m_matches;
    std::optional<T> m_selected;
    std::function<void(const std::optional<T> &)> m_onChanged;
};
