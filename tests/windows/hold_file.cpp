// hold_file PATH read|readwrite: opens PATH as a spreadsheet holds the file
// it shows, sharing it for reading only (Excel) or for reading and writing,
// but never for deletion or renaming; says "offen" once it has it, and lets
// it go when its standard input ends.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    const std::string path = argv[1], mode = argv[2];
    const DWORD share = mode == "readwrite" ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("fehlt %lu\n", GetLastError());
        return 1;
    }
    std::printf("offen\n");
    std::fflush(stdout);
    char one;
    DWORD got;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &one, 1, &got, nullptr) && got == 1) {}
    CloseHandle(file);
    return 0;
}
