#pragma once

#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>


// A shown window to host screens and dialogs; the interface language starts English.
class UiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Switches the active language and the layout direction, as the language switch does.
    void setLanguage(const QString &code);

    // The open overlay dialog of type T, or null.
    template<typename T>
    T *openDialog() const
    {
        return openOverlayDialog<T>();
    }

    template<typename T>
    T *child(QObject *parent, const char *name) const
    {
        return parent->findChild<T *>(QString::fromLatin1(name));
    }

    std::unique_ptr<QWidget> m_window;
};
