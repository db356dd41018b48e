// The bare viewers, native and DOS, carried inside the generator so that an
// installed vadazud-gen needs nothing beside it. The build names the files.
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

        .section .note.GNU-stack, "", @progbits
