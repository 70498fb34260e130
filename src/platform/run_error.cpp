#include "platform/run_error.h"

#include <cerrno>

#include "platform/cp437.h"
#include "platform/host_system.h"

namespace lokator {

std::string errorText(ErrorCode code)
{
    const char* text = "";
    switch (code) {
    case ErrorCode::FileNotFound:
        text = "Datei nicht gefunden";
        break;
    case ErrorCode::PathNotFound:
        text = "Pfad nicht gefunden";
        break;
    case ErrorCode::DiskFull:
        text = "Diskette/Festplatte voll";
        break;
    case ErrorCode::InputPastEnd:
        text = "Eingabe nach Dateiende";
        break;
    case ErrorCode::BadFileName:
        text = "Unzulässiger Dateiname";
        break;
    case ErrorCode::TooManyFiles:
        text = "Zu viele Dateien";
        break;
    case ErrorCode::Overflow:
        text = "Überlauf";
        break;
    case ErrorCode::IndexOutOfRange:
        text = "Index außerhalb des Bereichs";
        break;
    case ErrorCode::IllegalFunctionCall:
        text = "Unzulässiger Funktionsaufruf";
        break;
    case ErrorCode::DivisionByZero:
        text = "Division durch Null";
        break;
    case ErrorCode::AccessDenied:
        text = "Zugriff verweigert";
        break;
    case ErrorCode::SortFailed:
        text = "Sortieren fehlgeschlagen";
        break;
    case ErrorCode::LineTooLong:
        text = "Zeile länger als 1 MiB";
        break;
    case ErrorCode::Stop:
        text = "STOP";
        break;
    case ErrorCode::HeldOpen:
        text = "Datei in einem anderen Programm geöffnet";
        break;
    }
    return utf8ToCp437(text);
}

ErrorCode errorCodeOf(int err)
{
    if (err == host::kErrorHeldOpen) return ErrorCode::HeldOpen;
    switch (err) {
    case ENOENT:
        return ErrorCode::FileNotFound;
    case ENOTDIR:
        return ErrorCode::PathNotFound;
    case ENOSPC:
#ifdef EDQUOT  // no quotas on Windows
    case EDQUOT:
#endif
    case EFBIG:
        return ErrorCode::DiskFull;
    case EMFILE:
    case ENFILE:
        return ErrorCode::TooManyFiles;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return ErrorCode::BadFileName;
    default:
        return ErrorCode::AccessDenied;
    }
}

ErrorCode writeErrorCodeOf(int err) { return err == EIO ? ErrorCode::DiskFull : errorCodeOf(err); }

RunError::RunError(ErrorCode code, std::string place)
    : std::runtime_error(cp437ToUtf8(errorText(code))), code_(code), place_(std::move(place))
{
}

std::string RunError::consoleText() const
{
    // The one error the user mends outside the program: it says which file
    // to close, and where it most likely is open.
    if (code_ == ErrorCode::HeldOpen) return place_ + utf8ToCp437(" ist in einem anderen Programm geöffnet (Excel?)");
    return errorText(code_) + " in Modul LOKATOR an Adresse " + place_;
}

int RunError::exitStatus() const
{
    // A halt on a data problem found by the program itself counts as a failed check.
    return code_ == ErrorCode::Stop ? kExitCheckFailed : kExitRunError;
}

}  // namespace lokator
