// Found only when a file of this folder wrongly stayed on the stack of included files.
show("sibling", "beside the file that was left");
