// What the program needs of the system it runs on, in one place: whether a
// stream is a terminal and how wide, ending at an interrupt, a pipe's
// reader, the processors and the memory the process may use, and standard
// streams that pass bytes unchanged. One side for POSIX systems and one for
// Windows, chosen by the build; nothing else includes a system header.
#pragma once

#include <cstdint>
#include <cstdio>

/// Readies the standard streams for a run: bytes pass unchanged both ways
/// (no line-ending translation), arguments stay as typed, and a console
/// shows UTF-8 and the progress line's control sequences.
void prepare_console();

/// Puts back what prepare_console changed in the console, for the shell
/// that started the run.
void restore_console();

/// Whether the stream writes to a terminal that takes control sequences (a
/// console on Windows).
bool is_terminal(std::FILE* stream);

/// The columns of the terminal the stream writes to, or 0 when it does not
/// say.
int terminal_columns(std::FILE* stream);

/// From now on, an interrupt or a request to end the run (Ctrl-C, a kill,
/// a closed console) writes text to the stream, while armed, before the
/// run ends as it would have. Only the first call sets the stream and text.
void write_at_interrupt(std::FILE* stream, const char* text);

/// Arms or disarms the text of write_at_interrupt.
void arm_interrupt_text(bool armed);

/// The errno value that names why the last write to the stream failed,
/// given the C library's: on Windows, a pipe whose reader has gone is a
/// broken pipe, as on POSIX systems, where the C library says "invalid
/// argument".
int write_error(int c_library_error);

/// Whether the stream writes to a pipe.
bool is_pipe(std::FILE* stream);

/// Whether the stream writes to a pipe that has no reader left; does not
/// wait.
bool pipe_reader_gone(std::FILE* stream);

/// The processors this process may run on, which an affinity mask or a
/// container can make fewer than the machine's; 0 when unknown.
int processor_count();

/// The limit on the process's address space in bytes, or UINT64_MAX for
/// none.
uint64_t address_space_limit();

/// The address space the process has reserved in bytes; UINT64_MAX when
/// that cannot be read.
uint64_t address_space_used();

/// The address space each thread the program starts reserves for its
/// stack, in bytes.
uint64_t thread_stack_bytes();

/// Has every thread allocate from the C library's one main area, where the
/// library keeps areas per thread.
void allocate_from_one_area();
