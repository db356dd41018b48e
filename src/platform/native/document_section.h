// Where a native viewer keeps its document: in an ELF section of its own.
//
// The bare viewer is linked with the section present and empty
// (document_section.S). vadazud-gen writes the document's block at the end of
// a copy and points the section's header at it, so that strip, objcopy and a
// packager's tools, which rewrite the file and drop whatever lies beyond the
// sections, carry the block along: it is neither debugging information nor
// loaded into memory, and they keep such a section as it is.
#ifndef VADAZUD_PLATFORM_NATIVE_DOCUMENT_SECTION_H
#define VADAZUD_PLATFORM_NATIVE_DOCUMENT_SECTION_H

#define VADAZUD_DOCUMENT_SECTION ".vadazud"

#ifndef __ASSEMBLER__

#include <elf.h>
#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string_view>

namespace native {

// The viewer and the generator that writes it are built for one machine: its
// ELF class and byte order are the only ones either reads.
#if UINTPTR_MAX > 0xFFFFFFFFu
using ElfHeader = Elf64_Ehdr;
using SectionHeader = Elf64_Shdr;
constexpr unsigned char kElfClass = ELFCLASS64;
#else
using ElfHeader = Elf32_Ehdr;
using SectionHeader = Elf32_Shdr;
constexpr unsigned char kElfClass = ELFCLASS32;
#endif
constexpr unsigned char kElfByteOrder =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

// Reads `count` bytes at `offset` of the file into `bytes`; false when it
// cannot, with errno set.
using FileReader = std::function<bool(uint64_t offset, void* bytes, size_t count)>;

// A reader of a file held in memory; `bytes` must outlive it.
FileReader MemoryReader(std::string_view bytes);

struct DocumentSection {
  uint64_t header_at;  // file offset of the section's header
  uint64_t offset;     // file offset of its contents
  uint64_t size;       // bytes of contents; 0 in the bare viewer
};

enum class SectionLookup {
  kFound,
  kAbsent,      // not an ELF file of this machine, or one without the section
  kDamaged,     // headers that point outside the file or claim more than any viewer
                // has, or a section of the wrong kind
  kUnreadable,  // `read` failed
};

// Finds the document section in an ELF file of `file_size` bytes, of this
// machine's class and byte order, through its section headers; the contents
// are not read.
SectionLookup FindDocumentSection(const FileReader& read, uint64_t file_size,
                                  DocumentSection* section);

}  // namespace native

#endif  // __ASSEMBLER__
#endif
