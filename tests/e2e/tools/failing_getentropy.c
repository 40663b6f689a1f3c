/* Stand-in for the C library's getentropy (loaded with LD_PRELOAD) that
   fails every request, as a broken random source would. */
#include <errno.h>
#include <stddef.h>

int getentropy(void *buffer, size_t length) {
  (void)buffer;
  (void)length;
  errno = EIO;
  return -1;
}
