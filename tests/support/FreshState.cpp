#include "support/FreshState.h"

#include <gtest/gtest.h>

#include "platform/runtime/FreshStart.h"

#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace {

using Environment = std::map<std::string, std::string>;

Environment CurrentEnvironment()
{
    Environment variables;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return variables;
}

// Puts the environment variables back as they were: a test that points XDG_DATA_HOME, TMPDIR
// or XDG_RUNTIME_DIR at its own temporary folder leaves nothing behind for the next one.
void RestoreEnvironment(const Environment& start)
{
    for (const auto& [name, value] : CurrentEnvironment()) {
        if (start.find(name) == start.end())
            ::unsetenv(name.c_str());
    }
    for (const auto& [name, value] : start) {
        const char* now = std::getenv(name.c_str());
        if (now == nullptr || value != now)
            ::setenv(name.c_str(), value.c_str(), 1);
    }
}

class FreshStateListener : public ::testing::EmptyTestEventListener {
public:
    FreshStateListener() : start_(CurrentEnvironment()) {}

    void OnTestStart(const ::testing::TestInfo&) override { Reset(); }
    // Once more after the last test: nothing a test left (a form waiting to be destroyed) lives
    // on past the application object into the end of the process.
    void OnTestProgramEnd(const ::testing::UnitTest&) override { Reset(); }

private:
    void Reset() const
    {
        RestoreEnvironment(start_);
        platform::RunFreshStart();
    }

    const Environment start_;
};

}  // namespace

void KeepInitialState()
{
    platform::KeepInitialValues();
}

void InstallFreshStateListener()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateListener);
}
