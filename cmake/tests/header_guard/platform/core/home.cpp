#include <sys/utsname.h>
#include <sys/socket.h>
