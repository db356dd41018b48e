// The bare viewers, native and DOS, and the web page without a document,
// carried inside the generator so that an installed vadazud-gen needs nothing
// beside it. The build names the files.
        .section .rodata
        .balign 16
        .globl  kEmbeddedViewer
kEmbeddedViewer:
        .incbin VADAZUD_VIEWER_FILE
        .globl  kEmbeddedViewerEnd
kEmbeddedViewerEnd:

        .balign 16
        .globl  kEmbeddedDosViewer
kEmbeddedDosViewer:
        .incbin VADAZUD_DOS_VIEWER_FILE
        .globl  kEmbeddedDosViewerEnd
kEmbeddedDosViewerEnd:

        .balign 16
        .globl  kEmbeddedPage
kEmbeddedPage:
        .incbin VADAZUD_PAGE_FILE
        .globl  kEmbeddedPageEnd
kEmbeddedPageEnd:

        .section .note.GNU-stack, "", @progbits
