{ ษออออออออออออออออออออออออออออออออออออออออออออออออออป
  บ  SORT.PAS   two sorts over one list of items     บ
  บ  shell sort by score, quicksort by name          บ
  ศออออออออออออออออออออออออออออออออออออออออออออออออออผ }
program SortDemo;

{ Reads up to MaxItems names with their scores from the standard input,
  one per line as "score name", sorts them twice -- by score with a shell
  sort, then by name with a quicksort -- and prints both lists.  Lines that
  do not start with a number are counted and skipped. }

{$INCLUDE: 'SORTDEFS.INC'}

label 99;

var
  Items: ItemArray;
  Count, Skipped: integer;

procedure ReadItems(var a: ItemArray; var n: integer);
var
  Line: string;
  Code: integer;
  Space: integer;
begin
  n := 0;
  Skipped := 0;
  while not eof and (n < MaxItems) do
  begin
    readln(Line);
    Space := pos(' ', Line);
    if Space > 1 then
    begin
      n := n + 1;
      val(copy(Line, 1, Space - 1), a[n].Score, Code);
      a[n].Name := copy(Line, Space + 1, length(Line) - Space);
      if Code <> 0 then
      begin
        n := n - 1;          { not a number after all }
        Skipped := Skipped + 1
      end
    end
    else
      Skipped := Skipped + 1
  end
end;

{ Shell sort by score, highest first.  The gaps follow h := 3h + 1
  (1, 4, 13, 40, ...), which keeps the number of comparisons near n^1.25
  for the list sizes we see here. }
procedure ShellSort(var a: ItemArray; n: integer);
var
  Gap, i, j: integer;
  Held: Item;
begin
  Gap := 1;
  repeat
    Gap := 3 * Gap + 1
  until Gap > n;
  repeat
    Gap := Gap div 3;
    for i := Gap + 1 to n do
    begin
      Held := a[i];
      j := i;
      while (j > Gap) and (a[j - Gap].Score < Held.Score) do
      begin
        a[j] := a[j - Gap];
        j := j - Gap
      end;
      a[j] := Held
    end
  until Gap = 1
end;

{ Quicksort by name; Less and Swap come from SORTDEFS.INC. }
procedure QuickSort(var a: ItemArray; Lo, Hi: integer);
var
  i, j: integer;
  Pivot: Item;
begin
  i := Lo;
  j := Hi;
  Pivot := a[(Lo + Hi) div 2];
  repeat
    while Less(a[i], Pivot) do i := i + 1;
    while Less(Pivot, a[j]) do j := j - 1;
    if i <= j then
    begin
      Swap(a[i], a[j]);
      i := i + 1;
      j := j - 1
    end
  until i > j;
  if Lo < j then QuickSort(a, Lo, j);
  if i < Hi then QuickSort(a, i, Hi)
end;

begin
  ReadItems(Items, Count);
  if Count = 0 then
  begin
    writeln('No items read (', Skipped, ' lines skipped).');
    goto 99
  end;
  ShellSort(Items, Count);
  PrintItems('By score', Items, Count);
  QuickSort(Items, 1, Count);
  PrintItems('By name', Items, Count);
  if Skipped > 0 then writeln(Skipped, ' lines skipped.') else writeln('All lines read.');
99:
end.
