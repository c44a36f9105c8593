#pragma once

// What every screen says when a save failed: the one way a failure of the store (or of a
// helper's save) reaches the person saving, whichever screen or dialog saves.
#include <QString>

#include <exception>

namespace SaveFailure {

// The failure of a save (what a helper or the store threw) in the program's words, in the
// interface language: why nothing of it was saved and what to do (a store made read-only,
// a full disk, a damaged file, the store held by an import, ...). SQLite's own words, and
// any other failure's, go to the log (app_log.txt), which the last kind of text names.
QString text(const std::exception &failure);

// Whether `failure` is the store's (SQLite's, the store made read-only, ...) or the
// settings file's, rather than a helper's refusal of what was typed, which a screen shows
// in the helper's own words.
bool ofStore(const std::exception &failure);

// The same for a failure known only as "it was not saved" (a helper that caught it): the
// text for a failure of unknown cause.
QString unknown();

// text() for a failure of the store, else the helper's refusal as `refusal` words it.
template <typename Refusal> QString textOr(const std::exception &failure, Refusal refusal)
{
    return ofStore(failure) ? text(failure) : refusal(failure);
}
// text() for a failure of the store, else `refusal` (a screen's one text for the helper's
// refusals).
inline QString textOr(const std::exception &failure, const QString &refusal)
{
    return ofStore(failure) ? text(failure) : refusal;
}
// A screen's one text for a helper's refusal it does not word itself.
QString refused();
// What a screen says of what it could not read from the store (a list's page, say), with
// what to do; the failure's own words go to the log.
QString notRead();
// The same for a read that threw `failure`: notRead() for a failure of the store (its
// words logged), else the failure's own words (a helper's, already the program's).
QString readText(const std::exception &failure);

} // namespace SaveFailure
