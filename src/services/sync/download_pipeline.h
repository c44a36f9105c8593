#pragma once

#include "services/sync/record_writes.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace TableDownload {

// The stages of storing a long table, each on its own thread: one reads the reply's
// records (in batches), one (or more) turn the batches into writes, and the caller's thread
// runs the writes in the order of the reply. Each stage holds only a few batches, so
// memory stays bounded whatever the length of the reply. A failure anywhere stops
// every stage; the caller then rolls the table back.
class Pipeline
{
public:
    static constexpr size_t kBatch = 256;
    static constexpr size_t kMaxRead = 8;   // batches read but not yet converted
    static constexpr qint64 kWindow = 16;   // batches converted ahead of the writes

    explicit Pipeline(int converters) : m_converters(converters) {}

    // ---- the reading thread
    // False once the pipeline stopped.
    bool pushRead(std::vector<std::string> &&batch);
    void readFinished();

    // ---- the converting threads
    // False when everything read was taken (or the pipeline stopped).
    bool popRead(std::vector<std::string> &batch, qint64 &seq);
    // False once the pipeline stopped. Also frees batches already written, so that
    // memory is released off the writing thread.
    bool pushConverted(qint64 seq, std::vector<Converted> &&batch);
    void converterFinished();

    // ---- the writing thread
    // Hands back the batch written last and takes the next one in the reply's order.
    // False at the end, or once the pipeline stopped (see error()).
    bool popConverted(std::vector<Converted> &batch);

    // ---- any thread
    void fail(std::exception_ptr error);
    void stop() { fail(nullptr); }
    std::exception_ptr error();

private:
    const int m_converters;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<qint64, std::vector<std::string>>> m_read;
    std::map<qint64, std::vector<Converted>> m_converted;
    std::deque<std::vector<Converted>> m_spent;
    qint64 m_nextReadSeq = 0;
    qint64 m_nextWriteSeq = 0;
    int m_convertersDone = 0;
    bool m_readDone = false;
    bool m_stopped = false;
    std::exception_ptr m_error;
};

// Lowers the calling thread's scheduling priority a little (and that of the threads it
// starts afterwards): a recovery's writers and readers keep every core busy, and the
// interface thread, which needs little, then still gets a core within a few
// milliseconds of its timer.
void yieldToTheInterface();

// Turns one element's text into what the consuming side takes of it.
using ElementConverter = std::function<Converted(const std::string &text)>;

// The threads of one pipeline over a downloaded reply: one reads it, `converters` turn
// its elements into writes; the owner takes the batches in the reply's order through
// pipeline().popConverted(). Destroyed, it stops the threads and waits for them.
class PipelineRun
{
public:
    PipelineRun(const QString &tableName, const QString &path, int converters, ElementConverter convertOne);
    ~PipelineRun();
    PipelineRun(const PipelineRun &) = delete;
    PipelineRun &operator=(const PipelineRun &) = delete;

    Pipeline &pipeline() { return m_pipeline; }
    void join();

private:
    Pipeline m_pipeline;
    ElementConverter m_convertOne;
    std::vector<std::thread> m_threads;
};

} // namespace TableDownload
