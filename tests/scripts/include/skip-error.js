skipped line
skipped line
x = ;
