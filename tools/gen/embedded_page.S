// The built web page, without a document, carried inside the generator as
// the bare viewers are. The build names the file.
        .section .rodata
        .balign 16
        .globl  kEmbeddedPage
kEmbeddedPage:
        .incbin VADAZUD_PAGE_FILE
        .globl  kEmbeddedPageEnd
kEmbeddedPageEnd:

        .section .note.GNU-stack, "", @progbits
