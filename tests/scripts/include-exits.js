// Included files left early: by a top-level return, by a throw caught outside them and by calls
// at their end. After each, a relative include from the including file must be found
// beside that file (include/exits/), not beside the file that was left.
Script.include("include/helpers.js");
Script.include("include/exits/outer.js");
show("outer.js left", Script.getIncludedFile());
