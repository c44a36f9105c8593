#pragma once

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <concepts>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTimer;
class QVariantAnimation;
class QVBoxLayout;

// A text field that searches a list of records while the user types and shows the
// matches in a floating list under (or over) the field, from which one is picked with
// the pointer or the keyboard (the arrow keys pick out a row, Enter takes it, or the
// first match of a text just typed). The record type lives in DynamicSearchableDropdown<T>;
// this base owns the typing delay, the placement, the highlighting and the open/close
// behaviour. Control characters typed or pasted into the field are dropped.
//
// The floating list is a card of rows, a child of the field's window raised over it. A
// press anywhere else in the window closes the list, takes the focus from the field and
// goes on to what it was aimed at (a button beside the field does what it does); once the
// field has let go of the focus, a search still waiting for the typing to pause no longer
// opens the list. The list opens on the side where it covers no other field (under the
// field when it fits there, else over it); a click on its "No results" puts it away,
// the field keeping the keys.
class SearchableDropdown : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxRows = 5;
    static constexpr int kSearchDelayMs = 300;
    static constexpr int kAnimationMs = 150;
    static constexpr int kFocusLossDelayMs = 150;
    static constexpr int kRowHeight = 48;
    static constexpr int kMaxListHeight = 240;

    // The list's estimated height for a number of matches: 80 without matches, else
    // 48 per shown row (at most 5) plus 16, plus 32 with more than 5 matches, at most 240.
    // Rows whose content needs more than 48 (rowHeight) take it, and the limit grows in
    // proportion.
    static int estimatedHeight(int matchCount, int rowHeight = kRowHeight);
    // Whether the list opens above a field whose top edge is at fieldTop (window
    // coordinates): only when it does not fit below and does fit above.
    static bool opensAbove(int fieldTop, int fieldHeight, int windowHeight, int estimated, int topInset = 0,
                           int bottomInset = 0);
    // The "+N more" text for a number of matches; empty for 5 or fewer.
    static QString moreText(int matchCount);
    // Rich text of an item's text with the first case-insensitive occurrence of the query
    // in bold on a light tint of the primary colour; plain (escaped) when it does not occur.
    static QString highlighted(const QString &text, const QString &query);

    explicit SearchableDropdown(QWidget *parent = nullptr);
    ~SearchableDropdown() override;

    void setHintText(const QString &hint);
    void setLabelText(const QString &label);
    void setPrefixIcon(const QIcon &icon);
    // The caller's look of the field (a style sheet for the QLineEdit); without one the
    // field gets rounded outlines (divider colour, primary at width 2 when focused).
    void setFieldStyleSheet(const QString &styleSheet);

    QLineEdit *field() const { return m_field; }
    QString text() const;
    bool isOpen() const { return m_open; }
    bool showsAbove() const { return m_showAbove; }
    // The row under the pointer or picked out with the arrow keys (-1: none).
    int hoveredIndex() const { return m_hoveredIndex; }
    // The height of the rows the list shows (the tallest row's content, at least 48).
    int rowHeight() const { return m_rowHeight; }
    // The number of rows shown (at most 5) and the card of the floating list, when open.
    int shownRowCount() const;
    QFrame *listCard() const;

public Q_SLOTS:
    void retranslate();

protected:
    // The record-typed side, implemented by DynamicSearchableDropdown<T>.
    virtual void runFilter(const QString &query) = 0;
    virtual int matchCount() const = 0;
    virtual bool hasItems() const = 0;
    virtual QString matchText(int index) const = 0;
    // The caller's row content, or nullptr for the default row.
    virtual QWidget *matchRow(int index) const = 0;
    virtual bool matchIsSelected(int index) const = 0;
    virtual bool hasSelection() const = 0;
    virtual QString selectionText() const = 0;
    virtual void choose(int index) = 0;
    virtual void clearRequested() = 0;

    // Recomputes the matches for the current text, re-placing an open list.
    void refilter();
    // Puts a text into the field without it counting as typing.
    void setFieldTextQuietly(const QString &text);
    // Field text of the selected record (empty without one), without starting a search.
    void showSelection();

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onTextChanged();
    void onSearchTimer();
    void clearSelection();
    void openDropdown();
    void closeDropdown();
    void calculatePosition();
    // Whether a list at `place` (window coordinates) would stand over another field of the
    // window (a text, number or choice field of its own screen or dialog).
    bool coversAField(const QRect &place);
    // Where those fields stand (window coordinates): looked up once the list opens and again
    // after the window or the field's place changes, not at every key.
    const std::vector<QRect> &fieldsBeside();
    void rebuildList();
    void placeList();
    void selectRow(int index);
    void highlightRow(int index);
    // The list's keys in the field; true when the key was used.
    bool handleKey(QKeyEvent *event);
    void updateClearButton();
    void applyAnimation(qreal value);
    QWidget *buildRow(int index);
    void removeOverlay();
    // A press on `target` while the list is open: outside the field and the list, it
    // closes the list.
    void pressedElsewhere(QObject *target);
    // Runs a search still waiting for the typing to pause, without opening the list.
    void settleSearch();

    QLabel *m_label;
    QLineEdit *m_field;
    QAction *m_clearAction = nullptr;
    QAction *m_prefixAction = nullptr;
    QTimer *m_searchTimer;
    QTimer *m_focusTimer;
    QVariantAnimation *m_animation;
    QPointer<QFrame> m_card;
    QVBoxLayout *m_rowsLayout = nullptr;
    QString m_labelText;
    bool m_open = false;
    bool m_closing = false;
    bool m_showAbove = false;
    bool m_quiet = false;
    bool m_initialised = false;
    bool m_customStyle = false;
    int m_hoveredIndex = -1;
    int m_estimated = 0;
    std::optional<std::vector<QRect>> m_fieldsBeside;
    int m_rowHeight = kRowHeight;
    // The field's text was typed since it last showed a choice.
    bool m_typed = false;
};

// The searchable dropdown over records of type T (accounts in every use of the program).
// The caller owns the records, the matching rule and the chosen record:
//   auto *box = new DynamicSearchableDropdown<Account>(accounts, filter, nameOf, parent);
//   box->setOnChanged([](const Account &a) { ... });
//   box->setOnClear([] { ... });
template<typename T>
class DynamicSearchableDropdown : public SearchableDropdown
{
public:
    using FilterFn = std::function<std::vector<T>(const QString &query, const std::vector<T> &items)>;
    using TextFn = std::function<QString(const T &item)>;
    using BuilderFn = std::function<QWidget *(const T &item)>;

    DynamicSearchableDropdown(std::vector<T> items, FilterFn filter, TextFn itemAsString,
                              QWidget *parent = nullptr)
        : SearchableDropdown(parent)
        , m_items(std::move(items))
        , m_filter(std::move(filter))
        , m_itemAsString(std::move(itemAsString))
        , m_matches(m_items)
    {
    }

    // Replaces the records; the matches are recomputed for the current text.
    void setItems(std::vector<T> items)
    {
        m_items = std::move(items);
        refilter();
    }
    const std::vector<T> &items() const { return m_items; }
    const std::vector<T> &matches() const { return m_matches; }

    // The chosen record (the caller's); the field shows its text without a search.
    void setSelectedItem(std::optional<T> item)
    {
        m_selected = std::move(item);
        showSelection();
    }
    const std::optional<T> &selectedItem() const { return m_selected; }

    // Called when the user picks a row.
    void setOnChanged(std::function<void(const T &item)> onChanged) { m_onChanged = std::move(onChanged); }
    // Called when the user empties the field with its clear button.
    void setOnClear(std::function<void()> onClear) { m_onClear = std::move(onClear); }
    // Content of a row in place of the default one; returning nullptr keeps the default.
    void setItemBuilder(BuilderFn builder) { m_builder = std::move(builder); }

protected:
    void runFilter(const QString &query) override { m_matches = m_filter ? m_filter(query, m_items) : m_items; }
    int matchCount() const override { return int(m_matches.size()); }
    bool hasItems() const override { return !m_items.empty(); }
    QString matchText(int index) const override { return m_itemAsString(m_matches[size_t(index)]); }
    QWidget *matchRow(int index) const override { return m_builder ? m_builder(m_matches[size_t(index)]) : nullptr; }
    bool matchIsSelected(int index) const override
    {
        if constexpr (std::equality_comparable<T>)
            return m_selected && *m_selected == m_matches[size_t(index)];
        else
            return false;
    }
    bool hasSelection() const override { return m_selected.has_value(); }
    QString selectionText() const override { return m_selected ? m_itemAsString(*m_selected) : QString(); }
    void choose(int index) override
    {
        const T item = m_matches[size_t(index)];
        setFieldTextQuietly(m_itemAsString(item));
        if (m_onChanged)
            m_onChanged(item);
    }
    void clearRequested() override
    {
        if (m_onClear)
            m_onClear();
    }

private:
    std::vector<T> m_items;
    FilterFn m_filter;
    TextFn m_itemAsString;
    std::vector<T> m_matches;
    std::optional<T> m_selected;
    std::function<void(const T &)> m_onChanged;
    std::function<void()> m_onClear;
    BuilderFn m_builder;
};
