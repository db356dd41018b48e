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
        // The compiled code needs a 386. Until that is known only 8086
        // instructions run. FLAGS with bits 12-14 set (the I/O privilege
        // level and the nested-task flag) reads back as such only on a 386
        // or later: an 8086 or 80186 keeps bits 12-15 set, an 80286 in real
        // mode keeps them clear.
        pushfw                          // the flags as DOS left them
        movw    $0x7000, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        popfw
        andb    $0xF0, %ah
        cmpb    $0x70, %ah
        jne     NeedsA386

        // Compiled code addresses the stack through ESP: its upper half must
        // be zero, whatever DOS left there.
        movzwl  %sp, %esp
        // The document's records run from the end of the routines to the
        // last byte of the image.
        movl    $ImageEnd, RecordBase
        calll   ViewerMain              // which never returns

NeedsA386:
        movb    $0x09, %ah
        movw    $NeedsA386Message, %dx
        int     $0x21
        movw    $0x4C01, %ax
        int     $0x21

        .section .rodata.NeedsA386Message, "a"
NeedsA386Message:
        .ascii  "This program needs an 80386 or later.\r\n$"

        .section .note.GNU-stack, "", @progbits
