#include "PlatformFixture.h"

#include "platform/SingleInstance.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

using SingleInstanceTest = PlatformTest;

TEST_F(SingleInstanceTest, LockFileIsNamedByTheDevice) {
    EXPECT_EQ(SingleInstance("My/Mouse").LockPath(), root_ + "run/My_Mouse.lock");
    env_.Set("XDG_RUNTIME_DIR", std::nullopt);
    const std::string fallback = "/tmp/mousecfg-" + std::to_string(getuid()) + "/My_Mouse.lock";
    EXPECT_EQ(SingleInstance("My/Mouse").LockPath(), fallback);
}

TEST_F(SingleInstanceTest, SecondProcessIsRefusedUntilTheFirstEnds) {
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance first("Mouse");
        const char acquired = first.TryAcquire() ? 'y' : 'n';
        char go = 0;
        const bool ok = write(toParent[1], &acquired, 1) == 1 && read(toChild[0], &go, 1) == 1;
        _exit(ok ? 0 : 1); // the lock goes with the process, without any destructor
    }
    char acquired = 0;
    ASSERT_EQ(read(toParent[0], &acquired, 1), 1);
    EXPECT_EQ(acquired, 'y');

    SingleInstance second("Mouse");
    EXPECT_FALSE(second.TryAcquire());
    EXPECT_FALSE(second.IsHeld());

    const char go = 'g';
    ASSERT_EQ(write(toChild[1], &go, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(second.TryAcquire());
    EXPECT_TRUE(second.TryAcquire()) << "holding it already is success";
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) {
        close(fd);
    }
}

TEST_F(SingleInstanceTest, ReleasedWhenTheHolderGoesAway) {
    auto first = std::make_unique<SingleInstance>("Mouse");
    ASSERT_TRUE(first->TryAcquire());
    SingleInstance other("Mouse");
    EXPECT_FALSE(other.TryAcquire());
    SingleInstance unrelated("Other Mouse");
    EXPECT_TRUE(unrelated.TryAcquire()) << "another device name has its own lock";
    first.reset();
    EXPECT_TRUE(other.TryAcquire());
}

} // namespace
