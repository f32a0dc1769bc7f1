// The body of a function made by Script.setFunctionFromFile.
return "body " + arguments.length;
