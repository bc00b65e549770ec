#include <cstdio>

int main()
{
    std::puts("fieldcompass");
    return 0;
}
