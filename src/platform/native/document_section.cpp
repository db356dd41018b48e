#include "platform/native/document_section.h"

#include <string.h>

#include <vector>

namespace native {

namespace {

constexpr char kName[] = VADAZUD_DOCUMENT_SECTION;
// Far more than a viewer has, and than any tool that rewrites one adds: a
// claim beyond them is damage, refused before anything is read into memory.
constexpr uint64_t kMostSections = 1024;
constexpr uint64_t kMostNameBytes = 65536;

// Whether `count` bytes at `offset` lie inside a file of `size` bytes.
bool Inside(uint64_t offset, uint64_t count, uint64_t size) {
  return offset <= size && count <= size - offset;
}

bool IsThisMachinesElf(const ElfHeader& header) {
  return memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == kElfClass &&
         header.e_ident[EI_DATA] == kElfByteOrder && header.e_ident[EI_VERSION] == EV_CURRENT;
}

}  // namespace

FileReader MemoryReader(std::string_view bytes) {
  return [bytes](uint64_t offset, void* into, size_t count) {
    if (!Inside(offset, count, bytes.size())) return false;
    memcpy(into, bytes.data() + offset, count);
    return true;
  };
}

SectionLookup FindDocumentSection(const FileReader& read, uint64_t file_size,
                                  DocumentSection* section) {
  ElfHeader header;
  if (file_size < sizeof header) return SectionLookup::kAbsent;
  if (!read(0, &header, sizeof header)) return SectionLookup::kUnreadable;
  if (!IsThisMachinesElf(header) || header.e_shnum == 0) return SectionLookup::kAbsent;

  // The section headers, and the table of their names.
  const uint64_t table_bytes = uint64_t{header.e_shnum} * sizeof(SectionHeader);
  if (header.e_shentsize != sizeof(SectionHeader) || header.e_shnum > kMostSections ||
      header.e_shstrndx >= header.e_shnum || !Inside(header.e_shoff, table_bytes, file_size))
    return SectionLookup::kDamaged;
  std::vector<SectionHeader> headers(header.e_shnum);
  if (!read(header.e_shoff, headers.data(), table_bytes)) return SectionLookup::kUnreadable;
  const SectionHeader& names = headers[header.e_shstrndx];
  if (names.sh_type != SHT_STRTAB || names.sh_size > kMostNameBytes ||
      !Inside(names.sh_offset, names.sh_size, file_size))
    return SectionLookup::kDamaged;
  std::vector<char> name_bytes(names.sh_size);
  if (!read(names.sh_offset, name_bytes.data(), name_bytes.size()))
    return SectionLookup::kUnreadable;

  for (const SectionHeader& candidate : headers) {
    if (candidate.sh_name >= name_bytes.size() ||
        name_bytes.size() - candidate.sh_name < sizeof kName ||
        memcmp(name_bytes.data() + candidate.sh_name, kName, sizeof kName) != 0)
      continue;
    // Contents in the file, never in memory: what strip keeps as it is.
    if (candidate.sh_type != SHT_PROGBITS || (candidate.sh_flags & SHF_ALLOC) ||
        !Inside(candidate.sh_offset, candidate.sh_size, file_size))
      return SectionLookup::kDamaged;
    *section = {
        header.e_shoff + static_cast<uint64_t>(&candidate - headers.data()) * sizeof(SectionHeader),
        candidate.sh_offset, candidate.sh_size};
    return SectionLookup::kFound;
  }
  return SectionLookup::kAbsent;
}

}  // namespace native
