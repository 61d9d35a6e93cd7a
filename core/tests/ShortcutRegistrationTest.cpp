/*
 * Tests how a registration swaps, suspends and gives up a hot key, using a fake that records each
 * acquire and release. The registration keeps a binding, possibly a token for the key currently
 * held, and a suspended mark, and these can differ: a suspended registration remembers its binding
 * but holds no token. The tests compare the whole log as well as the return values, because the
 * order and number of calls matter as much as the final state.
 */
#include "core/ShortcutRegistration.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

using namespace vantrel;

namespace {

using M = ShortcutModifiers;
using Registration = ShortcutRegistration<int>;

// A copy would hold the same token as the original, and both could release it.
static_assert(!std::is_copy_constructible_v<Registration> && !std::is_copy_assignable_v<Registration>);
static_assert(!std::is_move_constructible_v<Registration>);

const ShortcutBinding other{0, M::control}; // Ctrl+A
// Shift alone does not make a valid binding, so replace() has to refuse this one.
const ShortcutBinding invalid{49, M::shift};

// Hands out tokens 1, 2, ... and logs every call; the next acquire can be scripted to fail.
struct HotKeys {
    std::vector<std::string> log;
    int nextToken = 1;
    // A non-zero value is returned as the status, without a token, until the test sets it back to
    // 0.
    qint32 failWith = 0;
    // Reports success but hands over no token, a case the registration has to treat as a failure.
    bool withoutToken = false;

    // Both callbacks capture this object, so it has to outlive the registration. The tests declare
    // it first, which means it is destroyed last. Returning by value works for a type that cannot
    // be moved because the result is constructed directly in the caller's variable.
    Registration registration()
    {
        return Registration(
            [this](const ShortcutBinding &b) -> Registration::Acquired {
                // Logged before the outcome is decided, so failed attempts show up too. They use
                // up no token number.
                log.push_back("acquire " + b.displayText().toStdString());
                if (failWith != 0)
                    return {failWith, std::nullopt};
                if (withoutToken)
                    return {0, std::nullopt};
                return {0, nextToken++};
            },
            [this](int token) { log.push_back("release " + std::to_string(token)); });
    }
};

} // namespace

TEST(ShortcutRegistrationTest, StartsEmptyAndRegisters)
{
    HotKeys keys;
    Registration r = keys.registration();
    EXPECT_EQ(r.binding(), std::nullopt);
    EXPECT_FALSE(r.isRegistered());
    EXPECT_EQ(r.replace(ShortcutBinding::standard), 0);
    EXPECT_EQ(r.binding(), ShortcutBinding::standard);
    EXPECT_TRUE(r.isRegistered());
    EXPECT_EQ(r.replace(ShortcutBinding::standard), 0); // same binding: nothing acquired
    EXPECT_EQ(keys.log, (std::vector<std::string>{"acquire Super+Shift+Space"}));
}

TEST(ShortcutRegistrationTest, ChangeAcquiresTheNewKeyBeforeReleasingTheOld)
{
    HotKeys keys;
    Registration r = keys.registration();
    r.replace(ShortcutBinding::standard);
    EXPECT_EQ(r.replace(other), 0);
    EXPECT_EQ(r.binding(), other);
    // Token 1 goes only after the second acquire succeeded. In the reverse order, a failed acquire
    // would leave no working hot key.
    EXPECT_EQ(keys.log, (std::vector<std::string>{"acquire Super+Shift+Space", "acquire Ctrl+A", "release 1"}));
}

TEST(ShortcutRegistrationTest, FailedChangeKeepsTheOldHotKey)
{
    HotKeys keys;
    Registration r = keys.registration();
    r.replace(ShortcutBinding::standard);
    keys.failWith = -9878;
    EXPECT_EQ(r.replace(other), -9878);
    EXPECT_EQ(r.binding(), ShortcutBinding::standard);
    EXPECT_TRUE(r.isRegistered());
    keys.failWith = 0;
    keys.withoutToken = true;
    EXPECT_EQ(r.replace(other), Registration::missingToken);
    EXPECT_EQ(r.binding(), ShortcutBinding::standard);
    // The log below has no entry for this call: validity is checked before anything is acquired.
    EXPECT_EQ(r.replace(invalid), Registration::invalidBinding);
    EXPECT_EQ(keys.log, (std::vector<std::string>{"acquire Super+Shift+Space", "acquire Ctrl+A", "acquire Ctrl+A"}));
    r.unregister();
    // Token 1 was held through all three failed changes and is released only now.
    EXPECT_EQ(keys.log.back(), "release 1");
}

TEST(ShortcutRegistrationTest, SuspendReleasesOnceAndResumeAcquiresAgain)
{
    HotKeys keys;
    Registration r = keys.registration();
    EXPECT_EQ(r.resume(), 0); // never suspended: nothing to do
    r.replace(ShortcutBinding::standard);
    r.suspend();
    // The token is already gone, so the second call adds no release to the log.
    r.suspend();
    EXPECT_TRUE(r.isSuspended());
    EXPECT_EQ(r.binding(), ShortcutBinding::standard);
    // A refused binding leaves the suspension and the remembered binding alone, so the resume
    // below acquires the standard key again.
    EXPECT_EQ(r.replace(invalid), -50);
    EXPECT_TRUE(r.isSuspended());
    EXPECT_EQ(r.resume(), 0);
    EXPECT_FALSE(r.isSuspended());
    EXPECT_TRUE(r.isRegistered());
    EXPECT_EQ(keys.log,
              (std::vector<std::string>{"acquire Super+Shift+Space", "release 1", "acquire Super+Shift+Space"}));
}

TEST(ShortcutRegistrationTest, FailedResumeClearsTheMarkSoOnlyReplaceAcquiresAgain)
{
    HotKeys keys;
    Registration r = keys.registration();
    r.replace(ShortcutBinding::standard);
    r.suspend();
    keys.failWith = -9878;
    EXPECT_EQ(r.resume(), -9878);
    EXPECT_FALSE(r.isSuspended());
    EXPECT_FALSE(r.isRegistered());
    EXPECT_EQ(r.binding(), ShortcutBinding::standard);
    keys.failWith = 0;
    // Returns 0 without trying again, because the failed resume already cleared the mark. A zero
    // here does not mean that a key is held, as the next check shows.
    EXPECT_EQ(r.resume(), 0);
    EXPECT_FALSE(r.isRegistered());
    EXPECT_EQ(r.replace(ShortcutBinding::standard), 0); // no token held: no short cut
    EXPECT_TRUE(r.isRegistered());
    EXPECT_EQ(keys.log, (std::vector<std::string>{"acquire Super+Shift+Space", "release 1", "acquire Super+Shift+Space",
                                                  "acquire Super+Shift+Space"}));
}

TEST(ShortcutRegistrationTest, ReplaceWhileSuspendedClearsTheMark)
{
    HotKeys keys;
    Registration r = keys.registration();
    r.suspend(); // without a token it still becomes suspended
    EXPECT_TRUE(r.isSuspended());
    EXPECT_EQ(r.resume(), 0); // no binding kept
    r.replace(ShortcutBinding::standard);
    r.suspend();
    // Acquires at once even though the registration is suspended. No release follows in the log,
    // since suspend() had already given token 1 back.
    EXPECT_EQ(r.replace(other), 0);
    EXPECT_FALSE(r.isSuspended());
    // The mark is gone, so this does not acquire the key a second time.
    EXPECT_EQ(r.resume(), 0);
    EXPECT_EQ(keys.log, (std::vector<std::string>{"acquire Super+Shift+Space", "release 1", "acquire Ctrl+A"}));
}

TEST(ShortcutRegistrationTest, UnregisterReleasesEverythingOnce)
{
    HotKeys keys;
    Registration r = keys.registration();
    r.replace(ShortcutBinding::standard);
    r.suspend();
    // Token 1 was released by suspend(), so this only forgets the binding and the mark. The resume
    // below then has nothing to acquire.
    r.unregister();
    EXPECT_EQ(r.binding(), std::nullopt);
    EXPECT_FALSE(r.isSuspended());
    EXPECT_EQ(r.resume(), 0);
    r.replace(other);
    r.unregister();
    // Finds no token left, so "release 2" appears only once in the log.
    r.unregister();
    EXPECT_EQ(keys.log,
              (std::vector<std::string>{"acquire Super+Shift+Space", "release 1", "acquire Ctrl+A", "release 2"}));
}
