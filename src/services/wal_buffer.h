#pragma once

// The store's write-ahead log, written in large pieces.
//
// SQLite writes each page a commit changed to the log in two calls (the frame's
// header, then the page): a sale changes about a hundred pages, and the two hundred
// calls cost more processor time than the rest of the sale's work in SQLite. This file
// layer keeps the log's writes that follow one another in memory and hands them to the
// file in one call before anything can depend on them: before the log is synced (every
// commit, the store being FULL), read, measured, cut or closed, before a commit is
// published to the other connections (the shared-memory barrier SQLite raises before
// the new log header becomes readable) and before the connection lets go of its lock on
// writing the log (so the pages of a rolled-back transaction never land on a commit
// another connection wrote at the same place afterwards). What reaches the disk, and
// when it is synced, is as before.
//
// Installed as SQLite's default file layer (over "unix") by the first call; further
// calls do nothing. Only the store files and their logs are wrapped; every other file
// SQLite opens goes to "unix" directly.
namespace WalBuffer {

void install();

// The largest piece held in memory before it is written (bytes): SQLite's own layer
// writes at most 128 KiB - 1 in one call and takes a larger write for a full disk.
constexpr int kCapacity = 31 * 4096;

} // namespace WalBuffer
