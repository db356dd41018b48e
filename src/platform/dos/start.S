// The entry of the DOS image. DOS starts it at image offset 0 (address 100h)
// with CS = DS = ES = SS, the segment of the program segment prefix, and
// SP = FFFEh, as the MZ header asks.
        .code16

// Image offset 0: the near jump over the header to the start-up routine.
        .section .entry, "ax"
        .globl  Entry
Entry:
        jmp     Start

        .section .text.Start, "ax"
Start:
        cld
        // Compiled code addresses the stack through ESP: its upper half must
        // be zero, whatever DOS left there.
        movzwl  %sp, %esp
        // The document's records run from the end of the routines to the
        // last byte of the image.
        movl    $ImageEnd, RecordBase
        calll   _Z10ViewerMainv          // ViewerMain(), which never returns

        .section .note.GNU-stack, "", @progbits
