/* The yardstick of a forwarding start: a C program that only reaches the running instance of a
 * program (reads the single-instance block's receiver and connects to the instance's socket in
 * the user's runtime folder), then ends. Usage: one_app_connect BLOCK_FILE RUNTIME_FOLDER. */

#include <dirent.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  int block = open(argv[1], O_RDONLY);
  uint32_t receiver = 0;
  if (block < 0 || read(block, &receiver, sizeof receiver) != sizeof receiver || receiver == 0) return 1;
  close(block);
  DIR* dir = opendir(argv[2]);
  if (!dir) return 1;
  int connected = 0;
  for (struct dirent* e; !connected && (e = readdir(dir));) {
    const size_t n = strlen(e->d_name);
    if (n < 5 || strcmp(e->d_name + n - 5, ".sock") != 0) continue;
    struct sockaddr_un address = {.sun_family = AF_UNIX};
    if ((size_t)snprintf(address.sun_path, sizeof address.sun_path, "%s/%s", argv[2], e->d_name) >=
        sizeof address.sun_path)
      continue;
    int s = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    connected = s >= 0 && connect(s, (struct sockaddr*)&address, sizeof address) == 0;
    if (s >= 0) close(s);
  }
  closedir(dir);
  return connected ? 0 : 1;
}
