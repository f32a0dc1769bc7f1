// Console.readLn over piped standard input: line ends kept, the limit counting bytes consumed.
Script.requireExtension("Console");

function show(line) {
    Console.write("[" + line + "]\n");
}

show(Console.readLn(80));  // "abc\r\n"
show(Console.readLn(80));  // "a\rb\n": the lone carriage return is dropped
show(Console.readLn(2));   // "ab" of "abcd"
show(Console.readLn(2));   // "cd"
show(Console.readLn(5));   // "\n" that ended "abcd\n"
show(Console.readLn(1));   // "\r" of "\r\n", the line feed left unread
show(Console.readLn(5));   // "\n"
show(Console.readLn(3));   // "a\rbc": three bytes consumed give "ab"
show(Console.readLn(1));   // "c"
show(Console.readLn(0));   // nothing read
show(Console.readLn(-1));
show(Console.readLn(1 / -Infinity)); // -0
show(Console.readLn(0 / 0));
show(Console.readLn(4294967296)); // the rest, "pq", then the end of the input
show(Console.readLn(10));  // at the end of the input
