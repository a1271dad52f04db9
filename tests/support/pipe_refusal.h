#pragma once
// What a window says when the file it was given is a named pipe: the last message names the file
// and the reader's reason, in its text or its detail.

#include "platform/ui/fake_ui_services.h"

#include <QString>

#include <gtest/gtest.h>

inline const QString kPipeReason = QStringLiteral("这是一个命名管道，不是普通文件");

inline void ExpectRefusalOf(const platform::FakeUiServices& ui, const QString& path) {
    ASSERT_FALSE(ui.messages.empty());
    const QString said = ui.messages.back().text + QLatin1Char('\n') + ui.messages.back().detail;
    EXPECT_TRUE(said.contains(path)) << said.toStdString();
    EXPECT_TRUE(said.contains(kPipeReason)) << said.toStdString();
}
