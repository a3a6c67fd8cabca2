/* GoogleTest's one use of std::mutex, for mingw-w64's win32 thread model, which has none: a notification over an atomic word. */
#ifndef GTEST_MINGW_NOTIFICATION_H
#define GTEST_MINGW_NOTIFICATION_H

/* No <windows.h> here: this comes first in every unit of the tests, whose own names it must not take. */

namespace testing
{
namespace internal
{
/* Lets a controller thread release threads it started (GoogleTest's own thread tests only). */
class Notification
{
public:
  Notification () : notified_ (0) {}
  Notification (const Notification &) = delete;
  Notification &operator= (const Notification &) = delete;

  void Notify ()
  {
    __atomic_store_n (&notified_, 1, __ATOMIC_RELEASE);
  }

  void WaitForNotification ()
  {
    while (__atomic_load_n (&notified_, __ATOMIC_ACQUIRE) == 0)
    {
      __builtin_ia32_pause ();
    }
  }

private:
  int notified_;
};
} // namespace internal
} // namespace testing

#define GTEST_HAS_NOTIFICATION_ 1

#endif /* !GTEST_MINGW_NOTIFICATION_H */
