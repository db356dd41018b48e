/* The linker leaves out an empty section, and collects unused ones with
   --gc-sections: this keeps the bare viewer's document section
   (document_section.S), empty as it is, among the others. */
SECTIONS { .vadazud 0 : { KEEP(*(.vadazud)) } } INSERT AFTER .comment;
