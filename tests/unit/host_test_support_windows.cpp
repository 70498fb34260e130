#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <filesystem>
#include <random>
#include <string>

#include "host_test_support.h"

namespace lokator::test {

std::FILE* scratchStream()
{
    std::random_device device;
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = (folder / ("lokator-scratch-" + std::to_string(device()))).wstring();
        const int fd =
            _wopen(name.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY, _S_IREAD | _S_IWRITE);
        if (fd >= 0) return _fdopen(fd, "w+b");
    }
    return nullptr;
}

bool endedWithoutDestructors(const std::function<void()>&) { return false; }
bool readOnlyFoldersBind() { return false; }
bool namesTellCaseApart() { return false; }
bool filesHaveModes() { return false; }

// The C runtime's descriptors, which every file of the program is opened
// as (Wine counts no handles of a process).
long openFiles()
{
    long open = 0;
    for (int fd = 0; fd < 2048; ++fd) open += _get_osfhandle(fd) != -1 && _get_osfhandle(fd) != -2;
    return open;
}
bool environmentHoldsEmptyValues() { return false; }

PipeWithoutReader::PipeWithoutReader()
{
    int ends[2];
    if (_pipe(ends, 4096, _O_BINARY) != 0) return;
    _close(ends[0]);
    file_ = _fdopen(ends[1], "wb");
}

PipeWithoutReader::~PipeWithoutReader()
{
    if (file_ != nullptr) std::fclose(file_);
}

// Windows has no limit of a file's size for one process.
FileSizeLimit::FileSizeLimit(unsigned long long) {}
FileSizeLimit::~FileSizeLimit() {}

}  // namespace lokator::test
