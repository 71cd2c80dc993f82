// The Windows side of the platform, for a console program built with
// MinGW-w64.
#include "platform/platform.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winternl.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Arguments reach the program as typed: "*" and "/?" are not matched
// against file names.
extern "C" {
int _dowildcard = 0;
}

namespace {

HANDLE handle_of(std::FILE* stream) {
  int fd = _fileno(stream);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// What prepare_console changed, to be put back once: by the run's end or
// by an interrupt's handler, whichever comes first; the other waits until
// it is done, so that the process never ends with the console half put
// back.
SRWLOCK restoring = SRWLOCK_INIT;
bool console_restored = false;
UINT output_code_page_before = 0;
HANDLE screen = INVALID_HANDLE_VALUE;
DWORD screen_mode_before = 0;

// What an interrupt writes first, and where.
volatile LONG interrupt_text_armed = 0;
HANDLE interrupt_handle = INVALID_HANDLE_VALUE;
const char* interrupt_text = nullptr;

// Ctrl-C, Ctrl-Break or a closed console: the text goes first, the console
// is put back, and the process ends at once with the status the default
// handler gives. Left to the default handler, the search and the progress
// line would go on writing meanwhile, over the erased line and into the
// console put back; ending without the C library's clean-up is what a
// signal does on POSIX systems.
BOOL WINAPI write_then_end(DWORD) {
  if (interrupt_text_armed && interrupt_text) {
    DWORD written = 0;
    WriteFile(interrupt_handle, interrupt_text, static_cast<DWORD>(std::strlen(interrupt_text)),
              &written, nullptr);
  }
  restore_console();
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

// The screen of the console the run writes to, with control sequences on,
// so that the progress line can erase itself.
void take_screen() {
  for (HANDLE handle : {GetStdHandle(STD_ERROR_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE)}) {
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) continue;
    if (SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
      screen = handle;
      screen_mode_before = mode;
    }
    return;
  }
}

}  // namespace

void prepare_console() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (is_console(GetStdHandle(STD_OUTPUT_HANDLE))) {
    output_code_page_before = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
  }
  take_screen();
  SetConsoleCtrlHandler(write_then_end, TRUE);
}

void restore_console() {
  AcquireSRWLockExclusive(&restoring);
  if (!console_restored) {
    console_restored = true;
    if (output_code_page_before != 0) SetConsoleOutputCP(output_code_page_before);
    if (screen != INVALID_HANDLE_VALUE) SetConsoleMode(screen, screen_mode_before);
  }
  ReleaseSRWLockExclusive(&restoring);
}

bool is_terminal(std::FILE* stream) {
  HANDLE handle = handle_of(stream);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return false;
  // A console screen counts once it takes control sequences.
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

int terminal_columns(std::FILE* stream) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(handle_of(stream), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

void write_at_interrupt(std::FILE* stream, const char* text) {
  if (interrupt_text) return;
  interrupt_handle = handle_of(stream);
  interrupt_text = text;
}

void arm_interrupt_text(bool armed) { InterlockedExchange(&interrupt_text_armed, armed ? 1 : 0); }

int write_error(int c_library_error) {
  // The C library keeps the system's own error beside errno.
  unsigned long error = _doserrno;
  bool reader_gone =
      error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
  return reader_gone ? EPIPE : c_library_error;
}

bool is_pipe(std::FILE* stream) { return GetFileType(handle_of(stream)) == FILE_TYPE_PIPE; }

// The writing end of a pipe may not peek, and a write of no bytes would
// reach the reader as an end of input; the pipe's state says it instead,
// and a pipe whose reader has gone is closing. (Wine says nothing of a
// pipe that is a Unix one: there the next write finds the reader gone.)
bool pipe_reader_gone(std::FILE* stream) {
  struct PipeLocalInformation {
    ULONG type, configuration, maximum_instances, current_instances, inbound_quota,
        read_data_available, outbound_quota, write_quota_available, state, end;
  };
  const int kPipeLocalInformationClass = 24;
  const ULONG kClosingState = 4;
  PipeLocalInformation info{};
  IO_STATUS_BLOCK status{};
  NTSTATUS result =
      NtQueryInformationFile(handle_of(stream), &status, &info, sizeof info,
                             static_cast<FILE_INFORMATION_CLASS>(kPipeLocalInformationClass));
  return result == 0 && info.state == kClosingState;
}

int processor_count() {
  DWORD_PTR process_mask = 0;
  DWORD_PTR system_mask = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask)) return 0;
  return std::popcount(static_cast<uint64_t>(process_mask));
}

// Windows sets no limit on a process's address space the way ulimit -v
// does; a job's memory limit shows as a failed allocation instead.
uint64_t address_space_limit() { return UINT64_MAX; }

uint64_t address_space_used() { return UINT64_MAX; }

// Nothing limits the address space here, so the stacks never count.
uint64_t thread_stack_bytes() { return 0; }

void allocate_from_one_area() {}
