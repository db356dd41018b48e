// The bare viewer, carried inside the generator so that an installed
// vadazud-gen needs nothing beside it. The build names the file.
        .section .rodata
        .balign 16
        .globl  kEmbeddedViewer
kEmbeddedViewer:
        .incbin VADAZUD_VIEWER_FILE
        .globl  kEmbeddedViewerEnd
kEmbeddedViewerEnd:

        .section .note.GNU-stack, "", @progbits
