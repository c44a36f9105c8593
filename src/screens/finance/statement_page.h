#pragma once

#include "l10n/text_pair.h"
#include "screens/finance/statement_page_parts.h"
#include "services/store_reader.h"

#include <QByteArray>
#include <QDateTime>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <utility>
#include <vector>

class AppProvider;
class StatementPageStack;

// A statement page that makes one sheet of figures for its period and shows one of a few
// documents of it (the account balances, the cost centres): the header (title, range and
// refresh buttons, the period and a button per document kind) over the document. The
// figures and the document are made by the program's store reader (a thread of its own)
// while the page shows its progress indicator; a newer load or a closed page drops an
// older result, and another kind rebuilds the document from the figures at hand. A page
// says how it looks, how its figures are made and how a kind of document is made of them,
// and calls loadData() once it is built.
class StatementPage : public QWidget
{
    Q_OBJECT

public:
    // The default period's start for a page opened at `now`.
    static QDateTime defaultStart(const QDateTime &now) { return StatementPeriod::defaultStart(now); }

    const QDateTime &periodStart() const { return m_period.start; }
    // The end of the period, excluded.
    const QDateTime &periodEnd() const { return m_period.end; }
    // The shown document's PDF bytes; empty while there is none.
    const QByteArray &document() const;
    int documentPages() const;
    QString periodText() const;
    // The figures or a document are being made.
    bool isLoading() const;

public Q_SLOTS:
    void retranslate();
    // Recomputes the figures and rebuilds the document (the result arrives later).
    void loadData();
    // The range becomes the period and the page reloads.
    void setPeriod(const DateRange &range);
    DateRangePicker *selectDateRange();

protected:
    struct Shape
    {
        QString objectName;
        QString prefix; // names the header's parts and the body's
        QPixmap icon;
        QIcon rangeIcon;
        QPixmap calendar; // none: no calendar mark before the period
        TextPair title;
        QStringList kindNames;
        std::vector<TextPair> kindTexts;
        const char *failure; // the console line's words for a failed load
    };
    // A kind of document made of a sheet (by the kind's position among the buttons).
    template <typename Sheet>
    using Render = QByteArray (*)(const Sheet &sheet, int kind);

    StatementPage(AppProvider &app, Shape shape, QWidget *parent);

    // Starts the load of the period's figures (through runLoad).
    virtual void load() = 0;
    // Rebuilds the shown kind's document from the figures at hand (through runRender).
    virtual void render() = 0;

    AppProvider &app() const { return m_app; }
    const StatementPeriod &period() const { return m_period; }
    int kindIndex() const { return m_kind; }
    // Checks the kind's button and rebuilds the document when there are figures.
    void setKindIndex(int index);
    void changeEvent(QEvent *event) override;

    // Makes the figures (kept in `kept` when they arrive) and the shown kind's document.
    template <typename Sheet>
    void runLoad(Sheet &kept, std::function<Sheet(const StoreRows &)> figures, Render<Sheet> document)
    {
        struct Loaded
        {
            Sheet sheet;
            QByteArray bytes;
        };
        const int kind = m_kind;
        setBusy();
        reader().run<Loaded>(
            this,
            [figures = std::move(figures), document, kind](const StoreRows &rows) {
                Loaded out;
                out.sheet = figures(rows);
                out.bytes = document(out.sheet, kind);
                return out;
            },
            [this, &kept, kind](Loaded loaded) {
                kept = std::move(loaded.sheet);
                delivered(kind, std::move(loaded.bytes));
            },
            [this](const QString &message) { showFailure(message); });
    }
    template <typename Sheet>
    void runRender(const Sheet &sheet, Render<Sheet> document)
    {
        setBusy();
        reader().run<QByteArray>(
            this, [sheet, document, kind = m_kind](const StoreRows &) { return document(sheet, kind); },
            [this](QByteArray bytes) { showDocument(std::move(bytes)); },
            [this](const QString &message) { showFailure(message); });
    }

private:
    StoreReader &reader() const;
    void setBusy();
    // A load's result: the document when it is of the kind shown now, else the shown kind's.
    void delivered(int kind, QByteArray bytes);
    void showDocument(QByteArray bytes);
    void showFailure(const QString &message);

    AppProvider &m_app;
    Shape m_shape;
    StatementPeriod m_period;
    int m_kind = 0;
    bool m_haveSheet = false;

    StatementPageStack *m_body;
    StatementPageHeader m_header;
};
