/* The DOS viewer as one flat image loaded at 100h, right behind the program
   segment prefix: the near jump, the header, the state with its initial
   values, the messages, the routines. The generator appends the document's
   records behind the routines, so the image ends where they begin. Nothing
   lives outside the file image: the zeroed state is stored in it too. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(Entry)

SECTIONS
{
  .image 0x100 : {
    KEEP(*(.entry))
    HeaderStart = .;
    KEEP(*(.data.Header))
    StateStart = .;
    KEEP(*(.data.State))
    StateEnd = .;
    *(.data .data.*)
    *(.bss .bss.*)
    MessagesStart = .;
    *(.rodata .rodata.*)
    RoutinesStart = .;
    *(.text.Start)
    *(.text .text.*)
    ImageEnd = .;
  }

  /* Tables the linker makes for dynamic linking: empty in a static image. */
  .dynamic_tables : { *(.got .got.plt .igot.plt .iplt) }

  /DISCARD/ : {
    *(.rel.*)
    *(.comment)
    *(.note .note.*)
    *(.eh_frame .eh_frame_hdr)
  }
}

ASSERT(SIZEOF(.dynamic_tables) == 0, "the image needs no dynamic linking tables")
ASSERT(HeaderStart == 0x103 && StateStart > HeaderStart,
       "the header must follow the near jump at image offset 3")
ASSERT(StateEnd > StateStart, "the state must follow the header")
