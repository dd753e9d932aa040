#pragma once
// How the server and its verifier processes talk: one framed request (a run)
// down the worker's stdin, one framed answer (its outcome) back up its stdout.
// Little-endian; every length is checked before anything is read into memory.

#include "RunVerifier.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace rank {

// Past this a frame is damaged, whatever its length field says.
constexpr size_t kMaxWireFrame = 256u << 20;

std::string EncodeJob(const RunJob& job);
bool DecodeJob(const std::string& frame, RunJob& job);
std::string EncodeOutcome(const RunOutcome& out);
bool DecodeOutcome(const std::string& frame, RunOutcome& out);

// A frame is its length (u32) and its bytes. False on end of file or an error.
bool WriteFrame(int fd, const std::string& frame);
bool ReadFrame(int fd, std::string& frame);

} // namespace rank
