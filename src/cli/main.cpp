#include <cstdio>

int main() {
  std::puts("cartovane-tool " CARTOVANE_VERSION);
  return 0;
}
