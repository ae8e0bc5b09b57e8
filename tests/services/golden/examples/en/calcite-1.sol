SOLUTION 1 # calcite_example_1
#name1	0	"example 1 (calcite saturation)"
#name2	0	"taken from German norm DIN 38404 (1995)"
#temp 	10
#---------------------------------
	units	mmol/L	#ON
	temp 	20
	pH   	6.9
#---------------------------------
C(4)   	6.68
Ca     	3.5
Mg     	0.75
Na     	2.05
K      	0.15
Cl     	2.5
N(5)   	0.5
S(6)   	1.2
#---------------------------------
END
