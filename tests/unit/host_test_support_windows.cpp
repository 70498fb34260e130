#include <fcntl.h>
#include <io.h>

#include "host_test_support.h"

namespace lokator::test {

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
