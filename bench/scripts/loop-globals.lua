-- The same loop as loop-locals, on global variables (the loop counter too).
sum = 0
odd = 0
i = 0
while i < 1000000 do
    sum = (sum + i * 3) % 1000003
    if i % 2 == 1 then
        odd = odd + 1
    end
    i = i + 1
end
print(sum + odd)
