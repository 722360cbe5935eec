/* The setup program's .boot section (installer/platform/boot_section.hpp) after the sections that
   tools/pack-program.py packs, so that those lie one after another. */
SECTIONS
{
  .boot BLOCK(__section_alignment__) : { *(.boot) *(SORT(.boot$*)) }
}
INSERT AFTER .xdata;
