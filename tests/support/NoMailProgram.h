// A machine without a mail program: a mail link or e-mail button hands exactly one "mailto:"
// address to the system, and the user is told it could not be opened, with the address.
#pragma once

#include "platform/shell/Shell.h"
#include "support/Responder.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

inline void ExpectNoMailProgramSaid(const std::function<void()>& act, const QString& address)
{
    shellsvc::Recorder shell;
    shell.result = false;
    ScriptedResponder user;
    user.answer(ui::Answer::OK);
    act();
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].target, QStringLiteral("mailto:") + address);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.last().text.startsWith(QStringLiteral("無法啟動郵件程式"))) << user.last().text.toStdString();
    EXPECT_TRUE(user.last().text.contains(QStringLiteral("\r\n") + address + QStringLiteral("\r\n")));
    EXPECT_EQ(user.last().icon, ui::Icon::Exclamation);
}

}  // namespace testsupport
