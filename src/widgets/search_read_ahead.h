#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

class QTimer;
class StoreReader;

// Reads a list's search index ahead (StoreRows::readSearchAhead) on a reader apart from
// the list's pages (the count reader), once the list has shown its first page: its first
// searches then find the index's pages in memory rather than on the disk, where a store
// opened after a restart of the machine keeps them. It reads a piece at a time, each piece
// a job of its own of kPages pages, and only while the list loads nothing: a search shares
// the disk with one piece at most, and a whole count waits behind one piece at most. An
// index read to its end is not read again while the program runs (the system keeps what
// was read in its cache), whichever list opens next.
class SearchReadAhead : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPages = 64;
    // How long the list waits, loading nothing, before the next piece.
    static constexpr int kPauseMs = 200;

    // `table`: the table whose index is read; `idle`: whether the list loads nothing.
    SearchReadAhead(StoreReader &reader, std::string table, std::function<bool()> idle, QObject *parent);
    // Stops the piece being read.
    ~SearchReadAhead() override;

    // Reads the index to its end, a piece at a time, starting kPauseMs from now (unless it
    // was read to its end before).
    void start();
    // The index was read to its end (or there is none).
    bool done() const { return m_done; }

private:
    // Reads the next piece when the list loads nothing, else waits kPauseMs.
    void next();
    // The store's file and the table: what names an index read to its end.
    QString key() const;

    QPointer<StoreReader> m_reader;
    const std::string m_table;
    const std::function<bool()> m_idle;
    QTimer *m_wait = nullptr;
    std::optional<qint64> m_after; // the last piece read
    bool m_started = false;
    bool m_done = false;
};
