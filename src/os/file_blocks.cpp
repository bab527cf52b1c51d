/*
 * Moves whole files between DOS and the PC's memory through a temporary byte vector. Both
 * directions first parse the name into the interpreter's name buffer, then fetch it from there for
 * DOS. Raising an error does not return, so handles are closed or abandoned before any failure of
 * a transfer is raised.
 */
#include "os/file_blocks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "os/dos_errors.h"
#include "os/file_name.h"
#include "pc/dos/dos.h"

namespace kvo {
namespace {

// Read, deny none; a DOS without file sharing refuses the sharing bits with
// "invalid access code", and is then asked for plain read access.
uint16_t open_for_loading(Interpreter& in, const std::string& name) {
  DosResult h = in.pc.dos.open(name, dos::kAccessRead | dos::kShareDenyNone);
  if (h.error == dos::kInvalidAccessCode) h = in.pc.dos.open(name, dos::kAccessRead);
  // Raised ahead of any recorded critical error; the other codes go through raise_dos_error, where
  // such a record wins.
  if (h.error == dos::kFileNotFound) raise_file_error(err::kFileNotFound);
  if (!h.ok()) raise_dos_error(in, h.error);
  return uint16_t(h.value);
}

}  // namespace

std::vector<uint8_t> read_file_bytes(Interpreter& in, uint16_t name_text, uint32_t maximum) {
  parse_file_name_with_extension(in, name_text);
  uint16_t handle = open_for_loading(in, stored_file_name(in));
  // In pieces, so that a small file costs little whatever the maximum.
  constexpr uint32_t kPiece = 0x10000;
  std::vector<uint8_t> block;
  DosResult read{};
  while (block.size() < maximum) {
    const uint32_t wanted = std::min(kPiece, uint32_t(maximum - block.size()));
    const size_t at = block.size();
    block.resize(at + wanted);
    read = in.pc.dos.read(handle, block.data() + at, wanted);
    // Trims the piece to what arrived, so a failed or short read leaves no zero padding at the end
    // of the block.
    block.resize(at + (read.ok() ? read.value : 0));
    if (!read.ok() || read.value < wanted) break;
  }
  // Closed before the read result is looked at, as raising first would leave the handle open. A
  // read error is reported in preference to a close error.
  DosResult closed = in.pc.dos.close(handle);
  if (!read.ok()) raise_dos_error(in, read.error);
  if (!closed.ok()) raise_dos_error(in, closed.error);
  check_critical_error(in);
  return block;
}

LoadedBlock load_file_block(Interpreter& in, uint16_t name_text, uint16_t segment, uint16_t offset,
                            uint32_t maximum) {
  maximum = std::min(maximum, kMaxFileBlock);
  std::vector<uint8_t> block = read_file_bytes(in, name_text, maximum);
  for (uint32_t i = 0; i < block.size(); ++i)
    in.pc.memory.write8(linear_address(segment, uint16_t(offset + i)), block[i]);
  // Measured against the limited maximum: a file of exactly that size does not count as short.
  return LoadedBlock{uint32_t(block.size()), block.size() < maximum};
}

void save_file_block(Interpreter& in, uint16_t name_text, uint16_t segment, uint16_t offset,
                     uint32_t length) {
  parse_file_name_with_extension(in, name_text);
  length = std::min(length, kMaxFileBlock);
  std::vector<uint8_t> block(length);
  // The offset wraps before the address is formed: from offset FFFFh, the second byte comes from
  // offset 0 of the same segment.
  for (uint32_t i = 0; i < length; ++i) block[i] = in.pc.memory.read8(linear_address(segment, uint16_t(offset + i)));

  Dos& dos = in.pc.dos;
  DosResult h = dos.begin_replacement(stored_file_name(in));
  if (!h.ok()) raise_dos_error(in, h.error);
  uint16_t handle = uint16_t(h.value);
  DosResult written = dos.write(handle, block.data(), length);
  // Taken before the replacement is abandoned, so the record of the write itself decides the
  // error. DOS reports a full disk as a short count without an error code, hence the last case
  // below.
  uint16_t critical = dos.take_critical_error();
  if (!written.ok() || written.value < length || critical != 0) {
    dos.abandon_replacement(handle);
    if (critical != 0) raise_critical_error(critical);
    if (!written.ok()) raise_dos_error(in, written.error);
    raise_file_error(err::kDiskFull);
  }
  DosResult committed = dos.commit_replacement(handle);
  if (!committed.ok()) raise_dos_error(in, committed.error);
  check_critical_error(in);
}

}  // namespace kvo
