// A break with no loop in the file: included from inside a loop, it still ends that loop.
break;
