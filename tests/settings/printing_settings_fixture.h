#pragma once

#include "providers/app_provider.h"
#include "services/database_service.h"
#include "test_support.h"
#include "utils/local_shared.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>

class FloatingMessage;

// A store with a device record, the application state over it, a fake printing
// program that records "<file existed>|<printer address>" per job and answers as
// told, and a shown window to host a page. The interface starts in English.
class PrintingSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the page into the shown window.
    void host(QWidget *page);
    void setLanguage(const QString &code);
    // The fake program fails with this text on stderr (exit 1) when not empty.
    void setPrinterFailure(const QString &text);
    // The jobs printed so far, once the print queue is idle.
    QStringList printed();
    // The message floating over the window (or the given widget's window), or null.
    FloatingMessage *message(QWidget *near = nullptr) const;
    QString messageText(QWidget *near = nullptr) const;
    // The open modal dialog of the given class, waiting for it.
    template<typename T>
    T *dialog()
    {
        T *found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = openOverlayDialog<T>()) != nullptr; }, 3000);
        return found;
    }
    void addCategory(const QString &id, const QString &name, const QString &nameEn);
    PosPrinter addPrinter(const QString &id, const QString &name, const QString &address, const QString &type,
                          bool primary, const QStringList &categories);

    std::unique_ptr<TempSupportDir> m_dir;
    std::unique_ptr<LocalShared> m_settings;
    std::unique_ptr<DatabaseService> m_service;
    std::unique_ptr<AppProvider> m_app;
    std::unique_ptr<QWidget> m_window;
    QString m_log;
    QString m_failure;
};
